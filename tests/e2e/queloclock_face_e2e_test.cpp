// SPDX-License-Identifier: MIT
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/sound_files.h"
#include "tests/e2e/x_display.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
// After the test framework, whose names Xlib's macros would hide.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

using e2e::pixelsOf;

quelo::ClockSettings defaultClock(QSize screen) {
    quelo::ClockSettings s;
    s.FormX = screen.width() * 15 / 2;
    s.FormY = screen.height() * 15 / 2;
    s.Hankei = 800;
    s.Ball_Size = 25;
    return s;
}

int brightness(QRgb p) {
    return qRed(p) + qGreen(p) + qBlue(p);
}

// Every ball of a clock in the middle of the screen stands within Hankei + a ball of the centre.
bool handsRoundTheCentre(const e2e::XDisplay& x, const e2e::Program& clock) {
    const QPoint centre(x.screenSize().width() / 2, x.screenSize().height() / 2);
    const auto windows = x.windowsOf(clock.pid());
    return windows.size() == 15 && std::all_of(windows.begin(), windows.end(), [&](const auto& w) {
               return (w.geometry.center() - centre).manhattanLength() < 2 * (53 + 25) + 10;
           });
}

TEST(QueloclockOnScreen, FifteenRoundBallsOnTheRingAndTheHandsRoundTheCentre) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    // Held at 10:10:20, the hands stand by the numerals 10, 2 and 4, clear of the 6 looked at.
    clock.startHeld(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
                    QStringLiteral(" 10:10:20"));

    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil([&] {
        windows = x.windowsOf(clock.pid());
        return windows.size() == 15;
    })) << "windows seen: "
        << windows.size();

    const QSize screen = x.screenSize();
    const quelo::ClockSettings s = defaultClock(screen);
    for (int k = 1; k <= 12; ++k) {
        const QPoint expected = pixelsOf(quelo::NumeralTopLeftTwips(s, k, 15, 15));
        const auto at = std::find_if(windows.begin(), windows.end(), [&](const auto& w) {
            return w.geometry.topLeft() == expected;
        });
        ASSERT_NE(at, windows.end())
            << "numeral " << k << " expected at " << expected.x() << "," << expected.y();
        EXPECT_EQ(at->geometry.size(), QSize(25, 25));
        EXPECT_TRUE(x.shapeContains(at->id, {12, 12}));
        EXPECT_TRUE(x.shapeContains(at->id, {12, 0}));
        EXPECT_FALSE(x.shapeContains(at->id, {0, 0})) << "the window is an ellipse";
        EXPECT_FALSE(x.shapeContains(at->id, {24, 24}));
    }

    // All three hands leave the bottom-right corner for the ring round the centre, at most
    // Hankei + a ball away.
    ASSERT_TRUE(tests::waitUntil([&] { return handsRoundTheCentre(x, clock); }));

    // A numeral ball is lighter at its centre than at its rim.
    const auto six = pixelsOf(quelo::NumeralTopLeftTwips(s, 6, 15, 15));
    const QImage ball = x.grab(QRect(six, QSize(25, 25)));
    EXPECT_GT(brightness(ball.pixel(6, 12)), brightness(ball.pixel(1, 12)) + 60);
}

// Where each window of the screen stood when it was mapped, as another client of the server hears
// it: the last place the server told of before the window's MapNotify.
class MapPlaces {
  public:
    MapPlaces() : display_(XOpenDisplay(nullptr)) {
        if (display_) {
            XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
            XSync(display_, 0);
        }
    }
    ~MapPlaces() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    MapPlaces(const MapPlaces&) = delete;
    MapPlaces& operator=(const MapPlaces&) = delete;

    // Reads what the server told so far; answers the places at which windows were mapped.
    const std::map<unsigned long, QRect>& read() {
        while (display_ && XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == CreateNotify) {
                const auto& c = e.xcreatewindow;
                places_[c.window] = QRect(c.x, c.y, c.width, c.height);
            } else if (e.type == ConfigureNotify) {
                const auto& c = e.xconfigure;
                places_[c.window] = QRect(c.x, c.y, c.width, c.height);
            } else if (e.type == MapNotify && !mapped_.count(e.xmap.window)) {
                mapped_[e.xmap.window] = places_[e.xmap.window];
            }
        }
        return mapped_;
    }

  private:
    Display* display_;
    std::map<unsigned long, QRect> places_;
    std::map<unsigned long, QRect> mapped_;
};

// No ball is ever mapped off its place: some compositors never follow an unmanaged window's
// later moves, and would keep a hand ball wherever it was first shown.
TEST(QueloclockFirstFrame, EveryBallIsMappedAtItsPlace) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    MapPlaces places;
    e2e::Program clock(QStringLiteral("queloclock"));
    clock.start();
    std::vector<QRect> balls;
    ASSERT_TRUE(tests::waitUntil([&] {
        balls.clear();
        for (const auto& [window, place] : places.read()) {
            if (x.cardinal(window, "_NET_WM_PID").value_or(0) == clock.pid()) {
                balls.push_back(place);
            }
        }
        return balls.size() == 15;
    })) << "balls mapped: "
        << balls.size();
    const QPoint centre(x.screenSize().width() / 2, x.screenSize().height() / 2);
    for (const QRect& place : balls) {
        EXPECT_LT((place.topLeft() + QPoint(12, 12) - centre).manhattanLength(), 2 * (53 + 25) + 10)
            << "a ball was mapped at " << place.x() << "," << place.y();
    }
}

QString today(const char* timeOfDay) {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd ")) +
           QString::fromLatin1(timeOfDay);
}

// The clock's first tick comes a moment after the face is built and sees every value as new:
// started at a full hour, it opens the stage of that hour at once.
TEST(QueloclockFirstTick, StartedAtAFullHourItOpensTheStageAtOnce) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    // Held still, the first tick sees 10:00:00 however long the start takes.
    clock.startHeld(today("10:00:00"));
    const QRect wholeScreen(QPoint(0, 0), x.screenSize());
    EXPECT_TRUE(tests::waitUntil([&] {
        const auto windows = x.windowsOf(clock.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry == wholeScreen; });
    })) << "no stage over the whole screen";
}

// The hand balls wait out of sight only until the first tick, not until the next second.
TEST(QueloclockFirstTick, TheHandBallsStandOnTheRingBeforeTheNextSecond) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    // Held still, the next second never comes.
    clock.startHeld(today("03:00:20"));
    ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }))
        << "windows seen: " << x.windowsOf(clock.pid()).size();
    EXPECT_TRUE(tests::waitUntil([&] { return handsRoundTheCentre(x, clock); }))
        << "a hand ball still waits at the corner";
}

TEST(QueloclockOnScreen, GarbageInEverySettingAndABrokenChimeFileStillGiveAClockAndChangeNothing) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    QByteArray ini = "[Setting]\n";
    const char* values[] = {"x", "", "1e99", "-99999", "12.5.3", "\"  \"", "@Variant(junk)"};
    const char* keys[] = {"FormX",     "FormY",  "Hankei", "Ball_Size",
                          "M_Color_B", "M_Loop", "TopMost"};
    int v = 0;
    for (const char* key : keys) {
        ini += QByteArray(key) + '=' + values[v++ % 7] + '\n';
    }
    for (int kind = 1; kind <= 4; ++kind) {
        for (const char* base : {"M_Color", "M_Color_J", "Moji", "Cut"}) {
            ini += QByteArray(base) + QByteArray::number(kind) + '=' + values[v++ % 7] + '\n';
        }
    }
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), ini);
    const QByteArray chimes = QByteArray(3341, '\xFF'); // every flag set, paths of no text
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_T.pth"), chimes);
    clock.start();
    EXPECT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }));
    // The clock keeps running a while on these settings, and writes nothing meanwhile.
    tests::runEventsFor(1500ms);
    EXPECT_TRUE(clock.running());
    clock.kill();
    EXPECT_EQ(clock.readConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini")), ini);
    EXPECT_EQ(clock.readConfigFile(QStringLiteral("Quelo_Clock/Quelo_T.pth")), chimes);
}

// A settings folder that is a plain file: the clock runs on its defaults, and says on standard
// error, once, which file it could not make and why.
TEST(QueloclockOnScreen, AFolderThatCannotBeMadeIsReportedAndTheClockRuns) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    clock.writeConfigFile(QStringLiteral("Quelo_Clock"), "not a folder");
    clock.start();
    EXPECT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }));
    const QByteArray expected =
        "queloclock: chime table not created: " +
        QFile::encodeName(clock.configHome() + QStringLiteral("/Quelo_Clock/Quelo_T.pth")) + ": ";
    const QList<QByteArray> lines = clock.errorOutput().split('\n');
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const QByteArray& line) { return line.startsWith(expected); }),
              1)
        << clock.errorOutput().toStdString();
    EXPECT_TRUE(clock.running());
}

// Sets one hour's chime to a tone of a second and a half, and turns the show off: it would cover
// the screen, and the chime tests listen only. False when the tone could not be made.
bool setChimeTone(const e2e::Program& clock, int chimeEntry) {
    const QString wav = clock.homePath() + QStringLiteral("/bell.wav");
    if (!e2e::makeToneWav(wav, 660, 1.5)) {
        return false;
    }
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_T.pth"),
                          e2e::ChimeTableWith({chimeEntry}, QFile::encodeName(wav)));
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), "[Setting]\nCut1=-1\n");
    return true;
}

QString today() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// Starts the clock a second before 15 o'clock with one chime entry set, records the sink from the
// full hour on until the clock says what the hour does (the line expected), and hands the
// recording and the recording time of that line to the check.
void AtTheFullHour(int chimeEntry, const QByteArray& expectedLine,
                   const std::function<void(const e2e::SinkRecorder&, double said)>& check) {
    e2e::XDisplay x;
    e2e::Program clock(QStringLiteral("queloclock"));
    ASSERT_TRUE(x.isOpen() && setChimeTone(clock, chimeEntry)) << "no X server or no tone";
    // A second before the hour, held until the first tick has seen it, then held at the full
    // hour: the next tick sees it however busy the machine is.
    clock.startHeld(today() + QStringLiteral(" 14:59:59"));
    ASSERT_TRUE(tests::waitUntil([&] { return e2e::faceReady(x, clock); }))
        << "the face did not come up";
    e2e::SinkRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "could not record the sink";
    clock.holdClockAt(today() + QStringLiteral(" 15:00:00"));
    ASSERT_TRUE(clock.waitForErrorLine(expectedLine))
        << "the clock did not say \"" << expectedLine.toStdString() << '"';
    check(recorder, recorder.seconds());
}

TEST(QueloclockChime, TheChimeOfTheHourSoundsAtTheFullHourAndAnUnsetOneDoesNot) {
    // 15 o'clock plays entry 3; the first sound also loads the sound module.
    AtTheFullHour(3, "queloclock: chime started: ", [](const e2e::SinkRecorder& recorder, double) {
        EXPECT_TRUE(recorder.waitForSound(0.05)) << "no chime heard";
    });
    AtTheFullHour(4, "queloclock: no chime at the full hour: 3",
                  [](const e2e::SinkRecorder& recorder, double said) {
                      // Nothing may sound in the seconds after: the span is part of the test.
                      ASSERT_TRUE(recorder.recordUntil(said + 4.0));
                      const double unset = recorder.rms(std::max(0.0, said - 0.5), 4.5);
                      EXPECT_GE(unset, 0);
                      EXPECT_LT(unset, 0.005);
                  });
}

// The multimedia library, which only the sound module links, comes with the first chime: a clock
// that never sounds does not carry it.
TEST(QueloclockChime, TheMultimediaLibraryIsLoadedOnlyWithTheFirstChime) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    ASSERT_TRUE(setChimeTone(clock, 3)); // 15 o'clock plays entry 3
    clock.startHeld(today() + QStringLiteral(" 14:59:59"));
    ASSERT_TRUE(tests::waitUntil([&] { return e2e::faceReady(x, clock); }));
    // A running clock, held short of the hour: the span is part of the test.
    tests::runEventsFor(1s);
    EXPECT_FALSE(clock.maps("libQt6Multimedia")) << "mapped before any sound";
    EXPECT_FALSE(clock.maps("libsndfile")) << "mapped before any sound";
    // Nor does the window icon bring in every image format plugin installed.
    EXPECT_FALSE(clock.maps("/imageformats/")) << "an image format plugin is mapped";
    // Nor does the --show socket bring in the network library and what it loads.
    for (const char* library : {"libQt6Network", "libgssapi", "libproxy"}) {
        EXPECT_FALSE(clock.maps(library)) << library << " is mapped";
    }
    clock.holdClockAt(today() + QStringLiteral(" 15:00:00"));
    ASSERT_TRUE(clock.waitForErrorLine("queloclock: chime started: "));
    // The sound module and its threads load both, and may still be starting when the line is out.
    EXPECT_TRUE(tests::waitUntil([&] { return clock.maps("libQt6Multimedia"); }))
        << "not mapped once the hour has struck";
    EXPECT_TRUE(tests::waitUntil([&] { return clock.maps("libsndfile"); }))
        << "not mapped once the hour has struck";
    EXPECT_TRUE(clock.running());
}

} // namespace
