// SPDX-License-Identifier: MIT
#include "queloclock/show/live_trace.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// Reads the list as flag and value pairs: the value is the entry right after the first match of
// the name. A missing flag, or one that ends the list, gives an empty string instead of a failure,
// so a wrong option shows up in the comparison at the caller.
QString ValueOf(const QStringList& options, const char* name) {
    const auto at = options.indexOf(QLatin1String(name));
    return at < 0 ? QString() : options.value(at + 1);
}

TEST(ReplayOptions, NameTheClockTheTracerBuildsAndTheBallsOnlyWhereItWouldPlaceThemElsewhere) {
    ClockSetup clock{.screenPx = {800, 600}, .hankei = 700, .ballSize = 21, .loop = 7};
    clock.formTwips = QPoint(5000, 4000);
    clock.handsAt = QTime(10, 20, 30);
    clock.hour = 4;
    const quelo::StageInput input = quelo::ClockSetupInput(clock);

    struct Case {
        const char* what;
        QTime openedAt;
        // Index of the ball to displace; 0 means none, as the balls count from 1.
        int movedBall;
        const char* time;
    };
    // In the second row the stage opens 1 ms into second 31 while the balls still stand where
    // 10:20:30 put them, so the time must name the earlier second. In the last row the hands are
    // almost five minutes old: the time follows the opening and the balls have to be listed.
    const Case cases[] = {
        {"opened within the second of the hands", QTime(10, 20, 30, 700), 0, "10:20:30"},
        {"opened before the clock's tick of the new second", QTime(10, 20, 31, 1), 0, "10:20:30"},
        {"a ball the clock would not put there", QTime(10, 20, 30, 5), 7, "10:20:30"},
        {"hands placed long before", QTime(10, 25, 0), 0, "10:25:00"},
    };
    for (const Case& c : cases) {
        quelo::StageInput played = input;
        if (c.movedBall != 0) {
            // One pixel right and two up, at 15 twips to the pixel. Each case works on its own
            // copy, so the shift does not reach the next one.
            played.ballTopLeftTwips[static_cast<std::size_t>(c.movedBall)] += QPoint(15, -30);
        }
        const QStringList options = quelo::ReplayOptions(played, c.openedAt, {}, std::nullopt);
        EXPECT_EQ(ValueOf(options, "--hour"), QStringLiteral("4")) << c.what;
        EXPECT_EQ(ValueOf(options, "--screen"), QStringLiteral("800x600")) << c.what;
        EXPECT_EQ(ValueOf(options, "--hankei"), QStringLiteral("700")) << c.what;
        EXPECT_EQ(ValueOf(options, "--ball-size"), QStringLiteral("21")) << c.what;
        EXPECT_EQ(ValueOf(options, "--loop"), QStringLiteral("7")) << c.what;
        EXPECT_EQ(ValueOf(options, "--form"), QStringLiteral("5000,4000")) << c.what;
        EXPECT_EQ(ValueOf(options, "--time"), QLatin1String(c.time)) << c.what;
        // The time alone cannot tell the cases apart: the displaced ball also replays at 10:20:30,
        // yet needs its places listed.
        const bool placedByTime = c.movedBall == 0 && QLatin1String(c.time) == "10:20:30";
        EXPECT_EQ(options.contains(QStringLiteral("--balls")), !placedByTime) << c.what;
        if (!placedByTime) {
            const QStringList places = ValueOf(options, "--balls").split(u',');
            ASSERT_EQ(places.size(), 30) << c.what;
            // The list holds x,y pairs for 15 balls in twips, so the x of ball i is at 2 * (i -
            // 1): 12 for ball 7, the one displaced in the third case.
            EXPECT_EQ(places[12].toInt(), played.ballTopLeftTwips[7].x()) << c.what;
        }
        // No draws, no press: every draw fails the replay, and nothing stops it.
        EXPECT_TRUE(options.contains(QStringLiteral("--rnd-once")));
        EXPECT_FALSE(options.contains(QStringLiteral("--rnd")));
        EXPECT_FALSE(options.contains(QStringLiteral("--stop-at")));
    }
}

// A stage over a monitor beside the primary replays on the tracer's screen at the corner.
TEST(ReplayOptions, CountTheClockFromTheCoveredMonitorsCorner) {
    ClockSetup clock{.screenPx = {800, 600}};
    clock.formTwips = QPoint(5000, 4000);
    clock.handsAt = QTime(10, 20, 30);
    quelo::StageInput onSecond = quelo::ClockSetupInput(clock);
    // The origin is in pixels, the form and the balls in twips. Form and balls move by the same
    // (15360, 1500), which keeps the balls where the time puts them relative to the clock. The
    // form at (20360, 5500) must come out as 5000,4000 again.
    const QPoint shift(1024 * 15, 100 * 15);
    onSecond.screenOriginPx = QPoint(1024, 100);
    onSecond.settings.FormX += shift.x();
    onSecond.settings.FormY += shift.y();
    for (int i = 1; i <= 15; ++i) {
        onSecond.ballTopLeftTwips[static_cast<std::size_t>(i)] += shift;
    }
    const QStringList options =
        quelo::ReplayOptions(onSecond, QTime(10, 20, 30, 500), {}, std::nullopt);
    EXPECT_EQ(ValueOf(options, "--screen"), QStringLiteral("800x600"));
    EXPECT_EQ(ValueOf(options, "--form"), QStringLiteral("5000,4000"));
    EXPECT_FALSE(options.contains(QStringLiteral("--balls")));
}

TEST(ReplayOptions, KeepEveryDrawExactlyAndThePressFrame) {
    const quelo::StageInput input = quelo::ClockSetupInput({});
    // Values that suffer from short printing: at six digits the third would read back as 1, and a
    // few fixed decimals would turn the last into 0.
    const std::vector<double> drawn = {0.1, 1.0 / 3, 0.9999999999999999, 0.0, 2.5e-17};
    // Frame 0 is a real stop frame and must be written out, unlike an absent one, which leaves the
    // option off.
    for (const int stopFrame : {0, 1, 345}) {
        const QStringList options = quelo::ReplayOptions(input, QTime(3, 0, 0), drawn, stopFrame);
        const QStringList values = ValueOf(options, "--rnd").split(u',');
        ASSERT_EQ(values.size(), static_cast<qsizetype>(drawn.size()));
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            // Exact equality on purpose: the text must give back the same double, not a near one.
            EXPECT_EQ(values[static_cast<qsizetype>(i)].toDouble(), drawn[i]) << i;
        }
        EXPECT_EQ(ValueOf(options, "--stop-at"), QString::number(stopFrame));
    }
    // The numerals without their numbers: no opening effect.
    quelo::StageInput plain = input;
    plain.settings.Moji[quelo::kNumerals] = false;
    EXPECT_EQ(ValueOf(quelo::ReplayOptions(plain, QTime(3, 0, 0), {}, {}), "--opening"),
              QStringLiteral("none"));
    EXPECT_EQ(ValueOf(quelo::ReplayOptions(input, QTime(3, 0, 0), {}, {}), "--opening"),
              QStringLiteral("auto"));
}

// The recorder in front of the screen's canvas writes down exactly what the tracer prints for the
// same run, from the first frame after the photograph is hidden, and lets every step through.
TEST(RecordingCanvas, RecordsWhatTheTracerPrintsAndPassesEverythingOn) {
    const RunSetup setup{.clock = {.loop = 1}, .rnd = {0.3, 0.8, 0.55}};
    ShowRun traced(setup);
    traced.playFromRedraw(std::nullopt); // the dispatcher picks: 0.3 is the spiral

    // A second run with the same setup lends its geometry and state, which the traced run has not
    // touched. The show itself is drawn through the recorder below.
    ShowRun live(setup);
    quelo::TraceCanvas screen;
    quelo::RecordingCanvas recorder(screen);
    platform::ScriptedRandom source(setup.rnd);
    quelo::RecordingRandom random(source);
    quelo::WaitingClock clock(QTime(3, 0, 0));
    quelo::Stage stage(live.geometry(), live.state(), recorder, random, clock, clock);
    platform::RunToEnd(quelo::RunDispatcher(stage));

    EXPECT_EQ(recorder.frames(), traced.frames());
    // The screen got the iris too, then the same frames.
    const auto iris = static_cast<std::ptrdiff_t>(screen.irisEllipses().size());
    ASSERT_GT(iris, 40);
    EXPECT_TRUE(screen.photographHidden());
    EXPECT_EQ(std::vector<TraceFrame>(screen.frames().begin() + iris, screen.frames().end()),
              recorder.frames());
    // With three draws or more, every scripted value has been used at least once. The script
    // starts over after its end, so the fourth draw, index 3, must be 0.3 again.
    ASSERT_GE(random.drawn().size(), 3u);
    for (std::size_t i = 0; i < random.drawn().size(); ++i) {
        EXPECT_EQ(random.drawn()[i], setup.rnd[i % 3]) << i;
    }
}

} // namespace
