// SPDX-License-Identifier: MIT
#include "tests/e2e/program.h"
#include "tests/e2e/program_copy.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kIni = QStringLiteral("Lomar_Clock/Lomar_Clock.ini");
const QSize kWindowSize(98, 157);

int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// The clock's one window, once it is mapped.
std::optional<e2e::TopWindow> ClockWindowOf(const e2e::XDisplay& x, const e2e::Program& clock) {
    std::vector<e2e::TopWindow> windows;
    if (!tests::waitUntil([&] {
            windows = x.windowsOf(clock.pid());
            return windows.size() == 1;
        })) {
        return std::nullopt;
    }
    return windows.front();
}

// How loud the sink is while an alarm sounds, and at most while it does not.
constexpr double kAlarmSilent = 0.002;
constexpr double kAlarmSounds = 5 * kAlarmSilent;

// From a press that silences the alarm, at that recording time: a silence comes, longer than any
// gap in the alarm's sound, and holds.
void ExpectSilenceAfter(const e2e::SinkRecorder& recorder, double pressed) {
    const std::optional<double> silent = recorder.waitForSilence(kAlarmSilent, pressed, 0.8);
    ASSERT_TRUE(silent) << "still heard after Escape";
    ASSERT_TRUE(recorder.recordUntil(*silent + 1.6));
    EXPECT_LT(recorder.rms(*silent, 1.5), kAlarmSilent) << "heard again after Escape";
}

// Drags the clock's frame edge by the offset once the clock is ready for it: it shows its resize
// pointer over the edge. The window's size is fixed for the window manager, so the clock resizes
// it itself, from the positions of the pointer events, however late it takes them.
bool DragFrameEdgeBy(const e2e::XDisplay& x, QPoint edge, QPoint by) {
    if (!e2e::pointerTo(QPoint(2, 2))) {
        return false;
    }
    const QRect desktops = x.pointerShape();
    const bool ready =
        e2e::pointerTo(edge) && tests::waitUntil([&] { return x.pointerShape() != desktops; });
    if (!ready || !e2e::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})) {
        return false;
    }
    bool ok = true;
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps && ok; ++i) {
        ok = e2e::pointerTo(edge + by * i / kSteps);
    }
    return e2e::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && ok;
}

// Right-clicks the dial, waits for the menu's window and picks an item by its access key.
bool ChooseFromMenu(const e2e::XDisplay& x, const e2e::Program& clock, QPoint dial,
                    const char* accessKey) {
    return e2e::click(dial, 3) &&
           tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 2; }) &&
           e2e::key(QString::fromLatin1(accessKey));
}

QPoint DialOf(const e2e::TopWindow& window) {
    return window.geometry.topLeft() + QPoint(48, 48);
}

QString NetWmState(unsigned long window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished(tests::kStateWaitMs);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

QString StoredText(const e2e::Program& clock, const char* key) {
    QSettings ini(clock.configHome() + u'/' + kIni, QSettings::IniFormat);
    return ini.value(QStringLiteral("Setting/") + QString::fromLatin1(key)).toString();
}

struct PlaceCase {
    const char* name;
    QByteArray stored;
    // Nothing: the middle of the screen on that axis.
    std::optional<int> x;
    std::optional<int> y;
};

TEST(LomarclockOnScreen, WindowStandsWhereTheSettingsSay) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    const QSize screen = x.screenSize();
    // The default place in twips, single precision and rounded to even, then in pixels.
    const int middleX =
        RoundHalfEven(RoundHalfEven((screen.width() * 15 - kWindowSize.width() * 15) / 2.0) / 15.0);
    const int middleY = RoundHalfEven(
        RoundHalfEven((screen.height() * 15 - kWindowSize.height() * 15) / 2.0) / 15.0);

    const PlaceCase cases[] = {
        {"nothing stored", "", std::nullopt, std::nullopt},
        {"a stored place", "FormX=\" 1500\"\nFormY=\" 3000\"\n", 100, 200},
        {"a place that does not convert", "FormX=left\nFormY=\" 3000\"\n", std::nullopt, 200},
        {"everything garbage", "FormX=a\nFormY=b\nShape=\" 9\"\nColor1=x\nSound_c1=y\nTopMost=z\n",
         std::nullopt, std::nullopt},
    };
    for (const PlaceCase& c : cases) {
        e2e::Program clock(QStringLiteral("lomarclock"));
        clock.writeConfigFile(kIni, "[Setting]\n" + c.stored);
        clock.start();
        const auto window = ClockWindowOf(x, clock);
        ASSERT_TRUE(window) << c.name;
        EXPECT_EQ(window->geometry,
                  QRect(QPoint(c.x.value_or(middleX), c.y.value_or(middleY)), kWindowSize))
            << c.name;
        EXPECT_TRUE(clock.running()) << c.name;
    }
}

// Whatever the stored setting, the window shows its pictures and they move: the pendulum swings
// ten times a second, so two looks at the window differ soon after the start.
TEST(LomarclockOnScreen, PendulumSwingsWhateverTheStoredSetting) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    const QRect pendulumArea(8, 88, 80, 57);
    for (const char* topMost : {"0", "-1"}) {
        for (const char* shape : {"1", "2", "3"}) {
            const QByteArray stored =
                QByteArray("[Setting]\nTopMost=") + topMost + "\nShape=\" " + shape + "\"\n";
            SCOPED_TRACE(stored.constData());
            e2e::Program clock(QStringLiteral("lomarclock"));
            clock.writeConfigFile(kIni, stored);
            clock.start();
            const auto window = ClockWindowOf(x, clock);
            ASSERT_TRUE(window);
            const QImage first = x.grabWindow(window->id, pendulumArea);
            ASSERT_FALSE(first.isNull());
            EXPECT_TRUE(tests::waitUntil([&] {
                return x.grabWindow(window->id, pendulumArea) != first;
            })) << "the pendulum does not move";
            EXPECT_EQ(NetWmState(window->id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                      QByteArray(topMost) == "-1");
            clock.stop();
        }
    }
}

// The clock, started a few seconds before an alarm's minute, loops that alarm's sound until
// Escape is pressed on it.
TEST(LomarclockOnSink, AlarmLoopsItsSoundUntilEscape) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 1\"\n");
    // 07:01:00 comes a second after the release.
    clock.startHeld(QStringLiteral("2026-12-20 07:00:59"));
    const auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);

    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    clock.releaseClock();
    ASSERT_TRUE(clock.waitForErrorLine("lomarclock: alarm started: "));
    const double said = recorder.seconds();
    // The first sound also loads the sound module, which can take a while on a loaded machine.
    const std::optional<double> heard = recorder.waitForSound(kAlarmSounds);
    ASSERT_TRUE(heard) << "the alarm is not heard";
    EXPECT_LT(recorder.rms(0, said - 0.5), kAlarmSilent) << "no sound before the alarm's minute";
    // Sound1.wav sounds for 1.6 seconds; the starts of its next rounds are loud.
    ASSERT_TRUE(recorder.recordUntil(*heard + 8.0));
    for (int round = 1; round <= 4; ++round) {
        EXPECT_GT(recorder.rms(*heard + 1.6 * round + 0.05, 0.4), kAlarmSounds)
            << "no sound at the start of round " << round + 1;
    }
    const double pressed = recorder.seconds();
    ASSERT_TRUE(e2e::click(DialOf(*window)) && e2e::key(QStringLiteral("Escape")));
    ExpectSilenceAfter(recorder, pressed);
    EXPECT_TRUE(clock.running());
}

// The multimedia library, which only the sound module links, comes with the first sound: a clock
// that never sounds does not carry it.
TEST(LomarclockOnSink, LoadsTheMultimediaLibraryOnlyWithItsFirstSound) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 1\"\n");
    clock.startHeld(QStringLiteral("2026-12-20 07:00:59"));
    ASSERT_TRUE(ClockWindowOf(x, clock));
    // A running clock, held short of the alarm's minute: the span is part of the test.
    tests::runEventsFor(1s);
    EXPECT_FALSE(clock.maps("libQt6Multimedia")) << "mapped before any sound";
    EXPECT_FALSE(clock.maps("libsndfile")) << "mapped before any sound";
    // Nor does the window icon bring in every image format plugin installed.
    EXPECT_FALSE(clock.maps("/imageformats/")) << "an image format plugin is mapped";
    clock.releaseClock();
    ASSERT_TRUE(clock.waitForErrorLine("lomarclock: alarm started: "));
    EXPECT_TRUE(tests::waitUntil([&] { return clock.maps("libQt6Multimedia"); }))
        << "not mapped once the alarm rings";
    EXPECT_TRUE(clock.maps("libsndfile"));
    EXPECT_TRUE(clock.maps("/deskclocks/libdeskclocks_sound.so"));
    EXPECT_TRUE(clock.running());
}

// A copy of the program without its sound module beside it rings silently, says on standard
// error which sound it could not play and why, and runs on.
TEST(LomarclockOnSink, AnAlarmWithoutTheSoundModuleIsReportedAndTheClockRuns) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    QTemporaryDir folder;
    for (const QString& name : {QStringLiteral("lomarclock"), QStringLiteral("Sound1.wav")}) {
        ASSERT_TRUE(QFile::copy(e2e::executableBeside(name), folder.filePath(name)))
            << name.toStdString();
    }
    e2e::Program clock(QStringLiteral("lomarclock"), folder.path());
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 0\"\n");
    clock.startHeld(QStringLiteral("2026-12-20 07:00:40"));
    ASSERT_TRUE(ClockWindowOf(x, clock));
    const QByteArray expected =
        "sound not played: " + QFile::encodeName(folder.filePath(QStringLiteral("Sound1.wav"))) +
        ": the sound module ";
    EXPECT_TRUE(clock.waitForErrorLine(expected)) << clock.errorOutput().toStdString();
    EXPECT_TRUE(clock.errorOutput().contains("could not be loaded"));
    // It runs on a while without the module: the span is part of the test.
    tests::runEventsFor(1s);
    EXPECT_TRUE(clock.running());
    EXPECT_FALSE(clock.maps("libQt6Multimedia"));
}

// An alarm whose sound file is empty rings silently and says so once on standard error; the next
// alarm still rings, and a session's end then ends the clock at once with its place kept.
TEST(LomarclockOnSink, AfterAnAlarmThatCannotPlayTheNextRingsAndTheClockEnds) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::ProgramCopy copy(QStringLiteral("lomarclock"));
    ASSERT_TRUE(copy.ready()) << "could not copy the program with its sound module";
    QFile empty(copy.filePath(QStringLiteral("Sound1.wav")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    for (const QString& name : {QStringLiteral("Sound2.wav"), QStringLiteral("Sound3.wav")}) {
        ASSERT_TRUE(QFile::copy(e2e::executableBeside(name), copy.filePath(name)));
    }
    e2e::Program clock(QStringLiteral("lomarclock"), copy.folder());
    clock.setEnvironment(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 0\"\n"
                                "Sound_c2=\" 1\"\nSound_h2=\" 7\"\nSound_m2=\" 1\"\n");
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    // Alarm 1 rings at the first tick, however long the start takes; alarm 2 at 07:01:00.
    clock.startHeld(QStringLiteral("2026-12-20 07:00:57"));
    const auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);
    const QByteArray failed =
        "sound not played: " + QFile::encodeName(copy.filePath(QStringLiteral("Sound1.wav")));
    EXPECT_TRUE(tests::waitUntil([&] { return clock.errorOutput().contains(failed); }))
        << "the empty alarm sound is not reported";
    clock.releaseClock();
    ASSERT_TRUE(e2e::click(DialOf(*window)) && e2e::key(QStringLiteral("Escape")));
    EXPECT_TRUE(tests::waitUntil([&] {
        const double now = recorder.seconds();
        return now > 0.5 && recorder.rms(now - 0.5, 0.4) > 0.01;
    })) << "alarm 2 did not ring";
    ASSERT_TRUE(e2e::key(QStringLiteral("Escape")));
    tests::runEventsFor(300ms);
    ::kill(static_cast<pid_t>(clock.pid()), SIGTERM);
    EXPECT_EQ(clock.waitForExit(), 0) << "the clock did not end after SIGTERM";
    EXPECT_FALSE(StoredText(clock, "FormX").isEmpty()) << "the place is not kept";
    EXPECT_EQ(clock.errorOutput().count(failed), 1) << clock.errorOutput().toStdString();
}

// The clock under a window manager, as on a desktop. One window manager serves the whole suite:
// one that has just ended can still hold the screen while the next starts.
class LomarclockWithWindowManager : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { wm = new e2e::WindowManager; }
    static void TearDownTestSuite() {
        delete wm;
        wm = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
        ASSERT_TRUE(wm->waitUntilReady()) << "openbox did not finish starting";
    }
    void TearDown() override { clock.stop(); }

    static unsigned long FocusedWindow() {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        xdotool.waitForFinished(tests::kStateWaitMs);
        return xdotool.readAllStandardOutput().trimmed().toULong();
    }

    static inline e2e::WindowManager* wm = nullptr;
    e2e::XDisplay x;
    e2e::Program clock{QStringLiteral("lomarclock")};
};

// Started while its alarm's minute runs, the clock rings at once and, being the window the user
// has just started, takes Escape without a click.
TEST_F(LomarclockWithWindowManager, EscapeSilencesAnAlarmRingingAtStartWithoutAClick) {
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 0\"\n");
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start());
    // Held within the alarm's minute, which the first tick sees however long the start takes.
    clock.startHeld(QStringLiteral("2026-12-20 07:00:40"));
    const auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);
    EXPECT_TRUE(tests::waitUntil([&] { return FocusedWindow() == window->id; }))
        << "the clock does not have the focus";
    ASSERT_TRUE(clock.waitForErrorLine("lomarclock: alarm started: "));
    EXPECT_TRUE(recorder.waitForSound(kAlarmSounds)) << "the alarm does not ring";
    const double pressed = recorder.seconds();
    ASSERT_TRUE(e2e::key(QStringLiteral("Escape")));
    ExpectSilenceAfter(recorder, pressed);
}

// The frame's edge hands the resize to the window manager; the clock's grey fills what it gains.
TEST_F(LomarclockWithWindowManager, DraggingTheRightEdgeWidensTheWindow) {
    clock.start();
    auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);
    // The window manager has placed the window once its place holds still for a while.
    QRect start;
    int still = 0;
    ASSERT_TRUE(tests::waitUntil([&] {
        window = ClockWindowOf(x, clock);
        still = window && window->geometry == start ? still + 1 : 0;
        start = window ? window->geometry : QRect();
        tests::runEventsFor(100ms);
        return still >= 3;
    }));
    const QPoint edge(start.right() - 1, start.top() + 80);
    ASSERT_TRUE(DragFrameEdgeBy(x, edge, QPoint(30, 0))) << "no resize pointer over the edge";
    std::optional<e2e::TopWindow> resized;
    EXPECT_TRUE(tests::waitUntil([&] {
        resized = ClockWindowOf(x, clock);
        return resized && resized->geometry == start.adjusted(0, 0, 30, 0);
    })) << (resized ? QStringLiteral("ends %1 x %2")
                          .arg(resized->geometry.width())
                          .arg(resized->geometry.height())
                          .toStdString()
                    : std::string("the window is gone"));
    EXPECT_TRUE(tests::waitUntil([&] {
        return x.grab(QRect(start.topLeft() + QPoint(kWindowSize.width() + 10, 80), QSize(1, 1)))
                   .pixel(0, 0) == qRgb(0xC0, 0xC0, 0xC0);
    })) << "the window's grey beyond the pictures";
}

TEST(LomarclockOnScreen, DragPastEachEdgeEndsFlushWithIt) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    const QSize screen = x.screenSize();
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.start();
    auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);

    struct EdgeCase {
        const char* edge;
        // Where the pointer goes, from the window's current place and the screen.
        std::function<QPoint(QPoint dial)> pointerTo;
        std::function<bool(QRect)> flush;
    };
    const EdgeCase cases[] = {
        {"left", [](QPoint d) { return QPoint(0, d.y()); }, [](QRect r) { return r.left() == 0; }},
        {"top", [](QPoint d) { return QPoint(d.x(), 0); }, [](QRect r) { return r.top() == 0; }},
        {"right", [&](QPoint d) { return QPoint(screen.width() - 1, d.y()); },
         [&](QRect r) { return r.right() == screen.width() - 1; }},
        {"bottom", [&](QPoint d) { return QPoint(d.x(), screen.height() - 1); },
         [&](QRect r) { return r.bottom() == screen.height() - 1; }},
    };
    for (const EdgeCase& c : cases) {
        const QPoint dial = DialOf(*window);
        ASSERT_TRUE(e2e::dragBy(dial, c.pointerTo(dial) - dial)) << c.edge;
        const bool flush = tests::waitUntil([&] {
            window = ClockWindowOf(x, clock);
            return window && c.flush(window->geometry);
        });
        ASSERT_TRUE(window) << c.edge;
        EXPECT_TRUE(flush) << c.edge << ": ends at " << window->geometry.x() << ","
                           << window->geometry.y();
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(window->geometry)) << c.edge;
    }
}

TEST(LomarclockOnScreen, QuitAfterADragStoresThePlaceAndAlwaysOnTop) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(kIni, "[Setting]\nFormX=\" 1500\"\nFormY=\" 3000\"\nShape=\" 2\"\n");
    clock.start();
    auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);
    EXPECT_FALSE(NetWmState(window->id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

    ASSERT_TRUE(e2e::dragBy(DialOf(*window), QPoint(120, 60)));
    ASSERT_TRUE(tests::waitUntil([&] {
        window = ClockWindowOf(x, clock);
        return window && window->geometry.topLeft() == QPoint(220, 260);
    }));
    ASSERT_TRUE(ChooseFromMenu(x, clock, DialOf(*window), "n")) << "no menu to switch from";
    ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 1; }))
        << "the menu did not close";
    ASSERT_TRUE(ChooseFromMenu(x, clock, DialOf(*window), "e")) << "no menu to quit from";
    ASSERT_TRUE(tests::waitUntil([&] { return !clock.running(); })) << "quit ends the program";
    EXPECT_EQ(StoredText(clock, "FormX"), QStringLiteral(" 3300"));
    EXPECT_EQ(StoredText(clock, "FormY"), QStringLiteral(" 3900"));
    EXPECT_EQ(StoredText(clock, "TopMost"), QStringLiteral("-1"));
    EXPECT_EQ(StoredText(clock, "Shape"), QStringLiteral(" 2")) << "nothing else is written";
    EXPECT_EQ(StoredText(clock, "Color1"), QString());

    // The next start stands there, in the topmost band.
    clock.start();
    window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->geometry.topLeft(), QPoint(220, 260));
    EXPECT_TRUE(NetWmState(window->id).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

    // Killed, the clock keeps the place its last drag left it at; ended by the session, the
    // place it has.
    const auto dragToTopLeft = [&](QPoint to) {
        return e2e::dragBy(DialOf(*window), QPoint(-100, -100)) && tests::waitUntil([&] {
                   window = ClockWindowOf(x, clock);
                   return window && window->geometry.topLeft() == to;
               });
    };
    ASSERT_TRUE(dragToTopLeft({120, 160})) << "the second drag did not move the clock";
    // The window follows the pointer during the drag; the place is kept when the button is let
    // go, which the program may see after the window got there.
    EXPECT_TRUE(tests::waitUntil([&] {
        return StoredText(clock, "FormX") == QStringLiteral(" 1800") &&
               StoredText(clock, "FormY") == QStringLiteral(" 2400");
    })) << "the drag's end did not keep the place";
    clock.kill();
    EXPECT_EQ(StoredText(clock, "FormX"), QStringLiteral(" 1800"));
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] {
        window = ClockWindowOf(x, clock);
        return window && window->geometry.topLeft() == QPoint(120, 160);
    }));
    ASSERT_TRUE(dragToTopLeft({20, 60})) << "the third drag did not move the clock";
    clock.stop();
    EXPECT_EQ(StoredText(clock, "FormX"), QStringLiteral(" 300"));
    EXPECT_EQ(StoredText(clock, "FormY"), QStringLiteral(" 900"));
}

// An alarm that starts while no sound server can be reached changes nothing a person sees.
TEST(LomarclockOnScreen, AlarmWithoutASoundDeviceKeepsTheClockRunning) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(kIni, "[Setting]\nSound_c1=\" 1\"\nSound_h1=\" 7\"\nSound_m1=\" 0\"\n");
    clock.startHeld(QStringLiteral("2026-12-20 07:00:40"));
    qputenv("PULSE_SERVER", server);
    const auto window = ClockWindowOf(x, clock);
    ASSERT_TRUE(window);
    const QImage before = x.grab(window->geometry);
    EXPECT_TRUE(tests::waitUntil([&] { return x.grab(window->geometry) != before; }))
        << "the pendulum keeps swinging";
    ASSERT_TRUE(clock.running());
    const auto after = ClockWindowOf(x, clock);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->geometry, window->geometry);
}

} // namespace
