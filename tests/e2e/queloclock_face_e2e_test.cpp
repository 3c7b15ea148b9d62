// SPDX-License-Identifier: MIT
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/x_display.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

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

TEST(QueloclockOnScreen, FifteenRoundBallsOnTheRingWithTheHandsPlacedWithinASecond) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    clock.start();

    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil(
        [&] {
            windows = x.windowsOf(clock.pid());
            return windows.size() == 15;
        },
        5s))
        << "windows seen: " << windows.size();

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

    // Within a second all three hands have left the bottom-right corner for the ring round the
    // centre, at most Hankei + a ball away.
    const QPoint centre(screen.width() / 2, screen.height() / 2);
    ASSERT_TRUE(tests::waitUntil(
        [&] {
            windows = x.windowsOf(clock.pid());
            return std::all_of(windows.begin(), windows.end(), [&](const auto& w) {
                return (w.geometry.center() - centre).manhattanLength() < 2 * (53 + 25) + 10;
            });
        },
        1500ms));

    // A numeral ball is lighter at its centre than at its rim.
    const auto six = pixelsOf(quelo::NumeralTopLeftTwips(s, 6, 15, 15));
    const QImage ball = x.grab(QRect(six, QSize(25, 25)));
    EXPECT_GT(brightness(ball.pixel(6, 12)), brightness(ball.pixel(1, 12)) + 60);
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
    // A stopped clock (a faked time without '@'): the first tick sees 10:00:00 however long the
    // start takes on a busy machine.
    clock.setEnvironment(QStringLiteral("FAKETIME"), today("10:00:00"));
    clock.start(today("10:00:00"));
    const QRect wholeScreen(QPoint(0, 0), x.screenSize());
    EXPECT_TRUE(tests::waitUntil(
        [&] {
            const auto windows = x.windowsOf(clock.pid());
            return std::any_of(windows.begin(), windows.end(),
                               [&](const auto& w) { return w.geometry == wholeScreen; });
        },
        5s))
        << "no stage over the whole screen";
}

// The hand balls wait out of sight only until the first tick, not until the next second.
TEST(QueloclockFirstTick, TheHandBallsStandOnTheRingWithin300MsOfTheFace) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    // The faked second begins as the program starts, so the next second is most of it away.
    clock.start(today("03:00:20"));
    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil(
        [&] {
            windows = x.windowsOf(clock.pid());
            return windows.size() == 15;
        },
        5s))
        << "windows seen: " << windows.size();
    const QSize screen = x.screenSize();
    const QPoint centre(screen.width() / 2, screen.height() / 2);
    EXPECT_TRUE(tests::waitUntil(
        [&] {
            windows = x.windowsOf(clock.pid());
            return std::all_of(windows.begin(), windows.end(), [&](const auto& w) {
                return (w.geometry.center() - centre).manhattanLength() < 2 * (53 + 25) + 10;
            });
        },
        300ms))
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
    EXPECT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }, 5s));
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
    EXPECT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }, 5s));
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

// A chime table with one hour's entry set to the given file.
QByteArray chimeRecordFor(int entry, const QByteArray& path) {
    QByteArray bytes(3341, '\0');
    bytes[2 * entry] = '\xFF';
    bytes[2 * entry + 1] = '\xFF';
    bytes.replace(26 + 255 * entry, 255, path.leftJustified(255, ' '));
    return bytes;
}

// Sets one hour's chime to a tone of a second and a half, and turns the show off: it would cover
// the screen, and the chime tests listen only. False when the tone could not be made.
bool setChimeTone(const e2e::Program& clock, int chimeEntry) {
    const QString wav = clock.homePath() + QStringLiteral("/bell.wav");
    if (!e2e::makeToneWav(wav, 660, 1.5)) {
        return false;
    }
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_T.pth"),
                          chimeRecordFor(chimeEntry, QFile::encodeName(wav)));
    clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), "[Setting]\nCut1=-1\n");
    return true;
}

QString today() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"));
}

double rmsAroundTheFullHour(int chimeEntry) {
    e2e::Program clock(QStringLiteral("queloclock"));
    if (!setChimeTone(clock, chimeEntry)) {
        return -2;
    }
    e2e::SinkRecorder recorder;
    if (!recorder.start()) {
        return -1;
    }
    clock.start(today() + QStringLiteral(" 14:59:57"));
    // What the sink plays over these seconds around the full hour is what is listened to.
    tests::runEventsFor(5500ms);
    recorder.stop();
    // The hour strikes about three seconds in; the tone lasts a second and a half.
    return recorder.rms(3.0, 2.5);
}

TEST(QueloclockChime, TheChimeOfTheHourSoundsAtTheFullHourAndAnUnsetOneDoesNot) {
    const double set = rmsAroundTheFullHour(3); // 15 o'clock plays entry 3
    const double unset = rmsAroundTheFullHour(4);
    ASSERT_GE(set, 0) << "could not record the sink";
    EXPECT_GT(set, 0.05);
    EXPECT_LT(unset, 0.005);
}

// The multimedia library, which only the sound module links, comes with the first chime: a clock
// that never sounds does not carry it.
TEST(QueloclockChime, TheMultimediaLibraryIsLoadedOnlyWithTheFirstChime) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::Program clock(QStringLiteral("queloclock"));
    ASSERT_TRUE(setChimeTone(clock, 3)); // 15 o'clock plays entry 3
    clock.start(today() + QStringLiteral(" 14:59:55"));
    ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 15; }, 5s));
    tests::runEventsFor(1s);
    EXPECT_FALSE(clock.maps("libQt6Multimedia")) << "mapped before any sound";
    EXPECT_FALSE(clock.maps("libsndfile")) << "mapped before any sound";
    // Nor does the window icon bring in every image format plugin installed.
    EXPECT_FALSE(clock.maps("/imageformats/")) << "an image format plugin is mapped";
    EXPECT_TRUE(tests::waitUntil([&] { return clock.maps("libQt6Multimedia"); }, 8s))
        << "not mapped once the hour has struck";
    EXPECT_TRUE(clock.maps("libsndfile"));
    EXPECT_TRUE(clock.running());
}

} // namespace
