// SPDX-License-Identifier: MIT
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;

using e2e::clockAt;
using e2e::numeralAt;
using e2e::pixelsOf;

// The hour ball at 3 o'clock: its centre 425 twips right of the clock centre.
QPoint hourBallAtThree(const quelo::ClockSettings& s) {
    return pixelsOf(quelo::BallTopLeftTwips(s, {425, 0}, 375, 375));
}

// The desktop white for as long as this lives and black, as the server starts it, again after:
// the screen's photograph is then told from the show's black background.
class WhiteDesktop {
  public:
    WhiteDesktop() : ok_(paint("white")) {}
    ~WhiteDesktop() { (void)paint("black"); }
    WhiteDesktop(const WhiteDesktop&) = delete;
    WhiteDesktop& operator=(const WhiteDesktop&) = delete;
    bool ok() const { return ok_; }

  private:
    static bool paint(const char* colour) {
        QProcess xsetroot;
        xsetroot.start(QStringLiteral("xsetroot"),
                       {QStringLiteral("-solid"), QString::fromLatin1(colour)});
        return xsetroot.waitForFinished(tests::kStateWaitMs) && xsetroot.exitCode() == 0;
    }
    bool ok_;
};

// The faked time of day all these tests run at: three o'clock, clear of the full hour.
QString threeOClock() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 03:00:20");
}

class ClockOnScreen : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.isOpen()) << "needs the tests' X server"; }
    void endShowAndExpectTracedHour(const QString& log, int hour);

    // Starts the clock and waits until its hour ball stands at three o'clock round the centre.
    void startAt(const quelo::ClockSettings& s) {
        // The second ball runs over the numerals it passes; kept out of sight, it cannot take a
        // press meant for a numeral.
        clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                              QStringLiteral("[Setting]\nCut4=-1\nFormX=\" %1\"\nFormY=\" %2\"\n")
                                  .arg(s.FormX)
                                  .arg(s.FormY)
                                  .toLatin1());
        clock.start(threeOClock());
        ASSERT_TRUE(tests::waitUntil([&] { return hasWindowAt(hourBallAtThree(s)); }));
    }

    bool hasWindowAt(QPoint topLeft) const {
        const auto windows = x.windowsOf(clock.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry.topLeft() == topLeft; });
    }

    // Every numeral of the clock centred at s stands where it should.
    ::testing::AssertionResult numeralsOf(const quelo::ClockSettings& s) const {
        for (int k = 1; k <= 12; ++k) {
            if (!hasWindowAt(numeralAt(s, k))) {
                return ::testing::AssertionFailure()
                       << "numeral " << k << " not at " << numeralAt(s, k).x() << ","
                       << numeralAt(s, k).y();
            }
        }
        return ::testing::AssertionSuccess();
    }

    static QPoint centreOf(QPoint topLeft) { return topLeft + QPoint(12, 12); }

    // The stage covers the whole screen.
    bool stageShown() const {
        const QSize screen = x.screenSize();
        const auto windows = x.windowsOf(clock.pid());
        return std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
            return w.geometry == QRect(QPoint(0, 0), screen);
        });
    }

    // A later start of the same user: the clock's home, settings and runtime folder.
    void shareHomeWith(e2e::Program& later) const {
        later.setEnvironment(QStringLiteral("HOME"), clock.homePath());
        later.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), clock.configHome());
        later.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), clock.homePath() + "/run");
    }

    // Opens the menu over the hour ball and presses an access key in it.
    void menuKey(const quelo::ClockSettings& s, const char* key) {
        const std::size_t before = x.windowsOf(clock.pid()).size();
        ASSERT_TRUE(e2e::click(centreOf(hourBallAtThree(s)), 3));
        ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() > before; }))
            << "the menu did not open";
        ASSERT_TRUE(e2e::xdotool({QStringLiteral("key"), QString::fromLatin1(key)}));
    }

    e2e::XDisplay x;
    e2e::Program clock{QStringLiteral("queloclock")};
};

TEST_F(ClockOnScreen, DraggingANumeralMovesTheWholeClockAndTheHandsFollow) {
    const auto home = clockAt(7680, 5760);
    startAt(home);
    ASSERT_TRUE(numeralsOf(home));

    ASSERT_TRUE(e2e::dragBy(centreOf(numeralAt(home, 5)), {20, 10})); // 300, 150 twips
    const auto moved = clockAt(7980, 5910);
    EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(moved)); }))
        << numeralsOf(moved).message();
    EXPECT_TRUE(tests::waitUntil([&] { return hasWindowAt(hourBallAtThree(moved)); }))
        << "the hour ball did not follow the new centre";

    // A click without motion moves nothing.
    ASSERT_TRUE(e2e::click(centreOf(numeralAt(moved, 2)), 1));
    // Nothing may move for a while after the click.
    tests::runEventsFor(300ms);
    EXPECT_TRUE(numeralsOf(moved));
}

TEST_F(ClockOnScreen, ADragPastTheLeftEdgeStopsTheNumeralThereAndTheOthersByTheSameOffset) {
    const auto home = clockAt(7680, 5760);
    startAt(home);
    const QPoint nine = numeralAt(home, 9);
    // The pointer stops at the screen's edge, the numeral past it by its grab offset.
    ASSERT_TRUE(e2e::dragBy(centreOf(nine), {-centreOf(nine).x(), 0}));
    EXPECT_TRUE(tests::waitUntil([&] { return hasWindowAt({0, nine.y()}); }));
    const int nineLeftTwips = quelo::NumeralTopLeftTwips(home, 9, 15, 15).x();
    const auto followed = [&](int k) {
        return hasWindowAt(
            pixelsOf(quelo::NumeralTopLeftTwips(home, k, 15, 15) - QPoint(nineLeftTwips, 0)));
    };
    EXPECT_TRUE(tests::waitUntil([&] {
        for (int k = 1; k <= 12; ++k) {
            if (!followed(k)) {
                return false;
            }
        }
        return true;
    })) << "not every numeral followed numeral 9";
    for (int k = 1; k <= 12; ++k) {
        EXPECT_TRUE(followed(k)) << "numeral " << k;
    }
}

TEST_F(ClockOnScreen, QuitKeepsTheDraggedPlaceForTheNextStartAndAKillKeepsNothing) {
    const auto home = clockAt(7680, 5760);
    startAt(home);
    ASSERT_TRUE(e2e::dragBy(centreOf(numeralAt(home, 5)), {20, 10}));
    const auto moved = clockAt(7980, 5910);
    ASSERT_TRUE(tests::waitUntil([&] { return hasWindowAt(hourBallAtThree(moved)); }));

    // Killed: nothing is stored.
    {
        e2e::Program other(QStringLiteral("queloclock"));
        other.start(threeOClock());
        ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(other.pid()).size() == 15; }));
        other.kill();
        EXPECT_TRUE(other.readConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini")).isEmpty());
    }

    menuKey(moved, "e");
    ASSERT_TRUE(tests::waitUntil([&] { return !clock.running(); })) << "quit did not end it";
    const QByteArray ini = clock.readConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"));
    EXPECT_TRUE(ini.contains("FormX=\" 7980\"")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("FormY=\" 5910\"")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("TopMost=\" 0\"")) << ini.toStdString();

    clock.start(threeOClock());
    EXPECT_TRUE(tests::waitUntil([&] { return bool(numeralsOf(moved)); }))
        << numeralsOf(moved).message();
}

TEST_F(ClockOnScreen, TheVersionWindowShowsTheScreenAsItWasBeforeTheMenu) {
    // Away from the middle of the screen, where the title is written.
    const auto home = clockAt(3000, 2250);
    startAt(home);
    const auto numeralBoxes = [&] {
        std::vector<QImage> boxes;
        for (int k = 1; k <= 12; ++k) {
            boxes.push_back(x.grab(QRect(numeralAt(home, k), QSize(25, 25))));
        }
        return boxes;
    };
    std::vector<QImage> before;
    ASSERT_TRUE(tests::waitUntil([&] {
        before = numeralBoxes();
        return std::all_of(before.begin(), before.end(),
                           [](const QImage& box) { return box.pixel(12, 12) != qRgb(0, 0, 0); });
    })) << "the numerals were not painted";
    const QSize screen = x.screenSize();
    const QRect title(screen.width() / 2 - 200, screen.height() / 2 - 100, 400, 200);
    const QImage titleBefore = x.grab(title);

    // The menu opens over numerals 3 to 5.
    menuKey(home, "v");
    ASSERT_TRUE(tests::waitUntil([&] { return x.grab(title) != titleBefore; }))
        << "no title was written";
    const std::vector<QImage> during = numeralBoxes();
    for (std::size_t i = 0; i < during.size(); ++i) {
        EXPECT_TRUE(during[i] == before[i]) << "numeral " << i + 1 << " differs";
    }
}

// Another program's clipboard, as a person pasting it would get it.
struct ClipboardSeen {
    unsigned long owner = 0;
    QByteArray targets;
    QByteArray contents;
    bool operator==(const ClipboardSeen&) const = default;
};

QByteArray ClipboardAs(const char* target) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                 QStringLiteral("-t"), QString::fromLatin1(target)});
    return xclip.waitForFinished(tests::kStateWaitMs) ? xclip.readAllStandardOutput()
                                                      : QByteArray();
}

class ClipboardOfAnotherProgram : public ClockOnScreen,
                                  public ::testing::WithParamInterface<const char*> {
  protected:
    // The text "my copied text" from xclip, or the clipboard_owner helper's picture.
    bool takeClipboard() {
        text_ = GetParam() == std::string("text");
        if (text_) {
            owner_.start(QStringLiteral("xclip"),
                         {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                          QStringLiteral("clipboard"), QStringLiteral("-i")});
            owner_.write("my copied text");
            owner_.closeWriteChannel();
        } else {
            owner_.start(e2e::executableBeside(QStringLiteral("clipboard_owner")),
                         {QStringLiteral("answer")});
        }
        return tests::waitUntil([&] { return !seen().contents.isEmpty(); });
    }
    ClipboardSeen seen() const {
        return {x.selectionOwner("CLIPBOARD"), ClipboardAs("TARGETS"),
                ClipboardAs(text_ ? "UTF8_STRING" : "image/png")};
    }
    void TearDown() override {
        owner_.kill();
        owner_.waitForFinished();
    }

    QProcess owner_;
    bool text_ = false;
};

// A show and the version window photograph the screen and leave the clipboard as it was: its
// owner, its targets and its contents.
TEST_P(ClipboardOfAnotherProgram, IsLeftAsItWasByAShowAndByTheVersionWindow) {
    ASSERT_TRUE(takeClipboard()) << "nothing on the clipboard";
    const ClipboardSeen before = seen();
    ASSERT_NE(before.owner, 0u);

    const auto home = clockAt(3000, 2250);
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          QStringLiteral("[Setting]\nCut4=-1\nFormX=\" %1\"\nFormY=\" %2\"\n")
                              .arg(home.FormX)
                              .arg(home.FormY)
                              .toLatin1());
    clock.start(threeOClock(), {QStringLiteral("--show"), QStringLiteral("1")});
    ASSERT_TRUE(tests::waitUntil([&] { return stageShown(); })) << "no stage opened";
    ASSERT_TRUE(e2e::click({5, 5}, 1));
    ASSERT_TRUE(tests::waitUntil([&] { return !stageShown(); })) << "the show did not end";
    EXPECT_TRUE(seen() == before) << "after the show";

    const QSize screen = x.screenSize();
    const QRect title(screen.width() / 2 - 200, screen.height() / 2 - 100, 400, 200);
    const QImage titleBefore = x.grab(title);
    menuKey(home, "v");
    ASSERT_TRUE(tests::waitUntil([&] { return x.grab(title) != titleBefore; }))
        << "no title was written";
    ASSERT_TRUE(e2e::click({5, 5}, 1));
    ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }))
        << "the version window did not close";
    EXPECT_TRUE(seen() == before) << "after the version window";
}

INSTANTIATE_TEST_SUITE_P(Holding, ClipboardOfAnotherProgram, ::testing::Values("text", "picture"));

// The always-on-top band follows the menu and a quit keeps it; how the balls then stand against
// other windows is checked under each window manager of the window manager table.
class WithWindowManager : public ClockOnScreen {
  protected:
    void SetUp() override {
        ClockOnScreen::SetUp();
        wm.emplace();
        ASSERT_TRUE(wm->waitUntilReady()) << "openbox did not finish starting";
    }
    void TearDown() override {
        clock.stop();
        wm.reset();
    }

    std::optional<e2e::WindowManager> wm;
};

TEST_F(WithWindowManager, AlwaysOnTopFollowsTheMenuAndQuitStoresIt) {
    const auto home = clockAt(7680, 5760);
    startAt(home);
    // Three switches: on, off, on.
    for (int i = 0; i < 3; ++i) {
        menuKey(home, "n");
        ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }))
            << "the menu did not close";
    }
    menuKey(home, "e");
    ASSERT_TRUE(tests::waitUntil([&] { return !clock.running(); }));
    EXPECT_TRUE(
        clock.readConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini")).contains("TopMost=-1"));
}

} // namespace

// With QUELOCLOCK_SHOW_TRACE set, the program logs each show it plays: the tracer, given the
// logged options, prints the very frames the stage showed, up to the click that ended it.
TEST_F(ClockOnScreen, ALoggedShowReplaysInTheTracerFrameByFrame) {
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("shows.trace"));
    clock.setEnvironment(QStringLiteral("QUELOCLOCK_SHOW_TRACE"), log);
    const auto home = clockAt(7680, 5760);
    startAt(home);
    const auto stageShown = [&] { return this->stageShown(); };
    const WhiteDesktop white;
    ASSERT_TRUE(white.ok()) << "xsetroot did not whiten the desktop";
    ASSERT_TRUE(e2e::click(centreOf(numeralAt(home, 1)), 3));
    ASSERT_TRUE(tests::waitUntil(stageShown)) << "no stage opened";
    // Past the iris, which closes onto the clock: the photograph of the white desktop has gone
    // from the clock's centre, the last of it to go, into the show's black.
    const QPoint centre = pixelsOf({home.FormX, home.FormY});
    ASSERT_TRUE(tests::waitUntil([&] {
        const QImage patch = x.grab(QRect(centre - QPoint(3, 3), QSize(6, 6)));
        for (int py = 0; py < patch.height(); ++py) {
            for (int px = 0; px < patch.width(); ++px) {
                if ((patch.pixel(px, py) & 0xFFFFFF) != 0) {
                    return false;
                }
            }
        }
        return !patch.isNull();
    })) << "the iris did not close";
    // Then the wait for the next second, into the opening or the show, which takes ten seconds
    // at least: the span is part of the test.
    tests::runEventsFor(2s);
    ASSERT_TRUE(e2e::click({5, 5}, 1));
    ASSERT_TRUE(tests::waitUntil([&] { return !stageShown() && QFileInfo(log).size() > 0; }))
        << "the show did not end or left no trace";

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString header = QString::fromUtf8(file.readLine()).trimmed();
    const QByteArray frames = file.readAll();
    ASSERT_TRUE(header.startsWith(QStringLiteral("# showtrace "))) << header.toStdString();
    const QStringList options = header.mid(12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The tracer's clock is the one on the screen: no ball had to be placed by hand.
    EXPECT_FALSE(options.contains(QStringLiteral("--balls"))) << header.toStdString();
    const auto stopAt = options.indexOf(QStringLiteral("--stop-at"));
    ASSERT_GE(stopAt, 0) << "the click was not logged: " << header.toStdString();
    EXPECT_GT(options.value(stopAt + 1).toInt(), 1);
    EXPECT_GT(frames.count('\n'), options.value(stopAt + 1).toInt());
    EXPECT_TRUE(frames.endsWith(" R\n")) << "a stopped show ends with the clock redrawn";

    QProcess tracer;
    tracer.start(e2e::executableBeside(QStringLiteral("showtrace")), options);
    ASSERT_TRUE(tracer.waitForFinished(60000));
    EXPECT_EQ(tracer.exitCode(), 0) << tracer.readAllStandardError().toStdString();
    EXPECT_EQ(tracer.readAllStandardOutput().toStdString(), frames.toStdString());
}

// "queloclock --show N" from a later start: the running clock plays hour N's show, and the start
// Ends the open show with a click and expects the show the trace log names to be that hour's.
void ClockOnScreen::endShowAndExpectTracedHour(const QString& log, int hour) {
    ASSERT_TRUE(e2e::click({5, 5}, 1));
    ASSERT_TRUE(tests::waitUntil([&] { return !stageShown() && QFileInfo(log).size() > 0; }))
        << "the show did not end or left no trace";
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString header = QString::fromUtf8(file.readLine()).trimmed();
    EXPECT_TRUE(header.startsWith(QStringLiteral("# showtrace --hour %1 ").arg(hour)))
        << header.toStdString();
}

// that asked ends with 0.
TEST_F(ClockOnScreen, ShowOnTheCommandLinePlaysThatHourInTheRunningClock) {
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("shows.trace"));
    clock.setEnvironment(QStringLiteral("QUELOCLOCK_SHOW_TRACE"), log);
    startAt(clockAt(7680, 5760));
    ASSERT_FALSE(stageShown());

    e2e::Program request(QStringLiteral("queloclock"));
    shareHomeWith(request);
    request.start({}, {QStringLiteral("--show"), QStringLiteral("9")});
    EXPECT_EQ(request.waitForExit(), 0) << request.errorOutput().constData();
    ASSERT_TRUE(tests::waitUntil([&] { return stageShown(); })) << "no stage opened";
    endShowAndExpectTracedHour(log, 9);
    EXPECT_TRUE(clock.running());
}

// With no clock running, the start becomes the clock and plays the hour once its whole face
// shows: the show starts from every ball where the clock puts it, the hands included (a trace
// names the balls' places only when they are not the clock's own).
TEST_F(ClockOnScreen, ShowOnTheCommandLineStartsAClockThatPlaysThatHour) {
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("shows.trace"));
    clock.setEnvironment(QStringLiteral("QUELOCLOCK_SHOW_TRACE"), log);
    clock.start(threeOClock(), {QStringLiteral("--show"), QStringLiteral("4")});
    ASSERT_TRUE(tests::waitUntil([&] { return stageShown(); })) << "no stage opened";
    endShowAndExpectTracedHour(log, 4);
    EXPECT_TRUE(clock.running());
    QFile trace(log);
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray header = trace.readLine();
    EXPECT_FALSE(header.contains("--balls"))
        << "the show began before the face stood whole: " << header.constData();
}

// A value that is not an hour is refused in one line with status 2, before anything happens:
// the running clock plays nothing and no file changes.
TEST_F(ClockOnScreen, ShowOfAnythingButAnHourFailsWithTwoAndChangesNothing) {
    // With no clock running, none starts.
    e2e::Program alone(QStringLiteral("queloclock"));
    alone.start({}, {QStringLiteral("--show"), QStringLiteral("13")});
    EXPECT_EQ(alone.waitForExit(), 2);
    EXPECT_TRUE(QDir(alone.homePath() + "/run").isEmpty());
    EXPECT_TRUE(QDir(alone.configHome()).isEmpty());

    startAt(clockAt(7680, 5760));
    const auto filesNow = [&] {
        QStringList files;
        QDirIterator it(clock.homePath(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName() != QStringLiteral("stderr.log")) {
                files << it.filePath() + u' ' + QString::number(it.fileInfo().size()) + u' ' +
                             it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
            }
        }
        files.sort();
        return files;
    };
    const QStringList before = filesNow();
    for (const char* value : {"13", "x", "0", "-3", "9x", ""}) {
        e2e::Program request(QStringLiteral("queloclock"));
        shareHomeWith(request);
        request.start({}, {QStringLiteral("--show"), QString::fromLatin1(value)});
        EXPECT_EQ(request.waitForExit(), 2) << "--show \"" << value << "\"";
        const QByteArray said = request.errorOutput();
        EXPECT_EQ(said.count('\n'), 1) << said.constData();
        EXPECT_TRUE(said.contains("--show")) << said.constData();
    }
    // Nothing may open: the span is part of the test.
    tests::runEventsFor(1s);
    EXPECT_FALSE(stageShown());
    EXPECT_TRUE(clock.running());
    EXPECT_EQ(filesNow(), before);
}
