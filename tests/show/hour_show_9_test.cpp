// SPDX-License-Identifier: MIT
#include "comparing_canvas.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace showtest;

// The show of hour 9 alone, its frames counted from 1.
RunSetup HourNine(int loop, int stopAtFrame = 0, int hankei = 800) {
    return {.clock = {.hankei = hankei, .loop = loop, .hour = 9}, .stopAtFrame = stopAtFrame};
}

// The last draw of the sprite in the frame: of the leader, the one that is presented.
TraceOp LastDrawOf(const ShowRun& run, int number, int sprite) {
    const TraceFrame& f = run.frame(number);
    for (auto op = f.rbegin(); op != f.rend(); ++op) {
        if (op->kind == TraceOp::kDraw && op->sprite == sprite) {
            return *op;
        }
    }
    ADD_FAILURE() << "sprite " << sprite << " not drawn in frame " << number;
    return {};
}

// Every numeral is presented within the tolerance of its home place.
bool NearHome(const ShowRun& run, int number, int tolerance) {
    for (int i = 1; i <= 12; ++i) {
        const TraceOp drawn = LastDrawOf(run, number, i);
        if (std::abs(drawn.x - Pixel(run.geometry().BallX[i])) > tolerance ||
            std::abs(drawn.y - Pixel(run.geometry().BallY[i])) > tolerance) {
            return false;
        }
    }
    return true;
}

// A frame of a gathering or of the glide home: a clear, numerals 1 to 12, the hands.
bool IsGlide(const ShowRun& run, int number) {
    const TraceFrame& f = run.frame(number);
    return f.size() == 16 && f[0].kind == TraceOp::kClear && f[1].sprite == 1 && f[12].sprite == 12;
}

bool Clears(const ShowRun& run, int number) {
    const TraceFrame& f = run.frame(number);
    return !f.empty() && f[0].kind == TraceOp::kClear;
}

// The frames of the wave phases: they end where the first gathering begins.
int WaveFrames(const ShowRun& run) {
    int f = 1;
    while (!IsGlide(run, f)) {
        ++f;
    }
    return f - 1;
}

int FramesOf(int loop) {
    ShowRun run(HourNine(loop));
    return run.playShow().frameCount();
}

int ClearCount(const TraceFrame& frame) {
    int count = 0;
    for (const TraceOp& op : frame) {
        count += op.kind == TraceOp::kClear ? 1 : 0;
    }
    return count;
}

TEST(HourShow9, TheFirstFrameHoldsFourStepsDrawnUnseenAndTheTrailBehindTheLeader) {
    ShowRun run(HourNine(1));
    run.playShow();
    const auto& g = run.geometry();
    const TraceFrame& first = run.frame(1);
    // Dial steps 14 to 10 on a circle 2R left of the clock centre (512, 384), R = 53.3: each
    // step clears and draws the leader; only step 10 is presented, with the trail.
    ASSERT_EQ(first.size(), 5 * 2 + 11 + 3);
    EXPECT_EQ(ClearCount(first), 5);
    // Step 14: 405.3 + Int(53.04) - 12.5, 384 + Int(-5.57) - 12.5 = 365.5, to the even 366.
    EXPECT_EQ(first[1], (TraceOp{TraceOp::kDraw, 9, 446, 366}));
    // Step 10: 405.3 + Int(46.19) - 12.5, 384 + Int(-26.67) - 12.5 = 344.5, to the even 344.
    EXPECT_EQ(first[9], (TraceOp{TraceOp::kDraw, 9, 439, 344}));
    // The trail: 8 on 9's home, 7 on 8's, ..., 1 on 2's, 12 on 1's, 11 on 12's, 10 on 11's.
    const int numeral[] = {8, 7, 6, 5, 4, 3, 2, 1, 12, 11, 10};
    const int ahead[] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 12, 11};
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(first[static_cast<std::size_t>(10 + k)],
                  (TraceOp{TraceOp::kDraw, numeral[k], Pixel(g.BallX[ahead[k]]),
                           Pixel(g.BallY[ahead[k]])}));
    }
    // The next frame: the trail has moved up one place, 8 on the leader's last place.
    EXPECT_EQ(LastDrawOf(run, 2, 8), (TraceOp{TraceOp::kDraw, 8, 439, 344}));
    EXPECT_EQ(LastDrawOf(run, 2, 7),
              (TraceOp{TraceOp::kDraw, 7, Pixel(g.BallX[9]), Pixel(g.BallY[9])}));
}

TEST(HourShow9, TheWavesEndWithEveryNumeralOnItsHomeAndTheGatheringPullsThemFromTrailPlaces) {
    ShowRun run(HourNine(3));
    run.playShow();
    const int waves = WaveFrames(run);
    EXPECT_GT(waves, 100);
    // Every numeral on its own place of the ring (the ring's places are computed in pixels, the
    // home places in twips: a pixel apart at most).
    EXPECT_TRUE(NearHome(run, waves, 1));
    // Every wave frame shows the leader after four unseen steps.
    for (int f = 1; f <= waves; ++f) {
        ASSERT_EQ(ClearCount(run.frame(f)), 5) << f;
    }
    // Numeral 1 starts the gathering from trail place 1, the leader's last place, a tenth of the
    // way to the rose's start corner (512 + 384 - 12.5, 384 - 12.5).
    const TraceOp leader = LastDrawOf(run, waves, 9);
    const TraceOp one = LastDrawOf(run, waves + 1, 1);
    EXPECT_NEAR(one.x, leader.x + (883.5 - leader.x) / 10, 1);
    EXPECT_NEAR(one.y, leader.y + (371.5 - leader.y) / 10, 1);
    // The whole trail on the corner, and then the first rose step there with radius H / 2.
    const int gathered = waves + 10;
    for (int i = 1; i <= 12; ++i) {
        EXPECT_NEAR(LastDrawOf(run, gathered, i).x, 883.5, 1);
    }
    for (const TraceOp& op : run.frame(gathered + 1)) {
        if (op.kind == TraceOp::kDraw && op.sprite <= 12) {
            EXPECT_EQ(op, (TraceOp{TraceOp::kDraw, op.sprite, 884, 372}));
        }
    }
}

TEST(HourShow9, RoseCyclesComeInThreesOfTheShowLengthAndPaintInEvenCycles) {
    const int withoutRoses = FramesOf(2);
    // Below a show length of 3 there is no rose cycle: the gathering, the glide home, the redraw.
    for (const int loop : {2, 1, 0, -4}) {
        ShowRun run(HourNine(loop));
        run.playShow();
        const int waves = WaveFrames(run);
        ASSERT_EQ(run.frameCount(), waves + 10 + 20 + 1) << loop;
        EXPECT_TRUE(run.allAtHome(waves + 30));
        EXPECT_TRUE(IsRedraw(run.frame(waves + 31)));
    }
    // Int(M / 3) cycles of 962 frames; even cycles add a gathering before each curve.
    EXPECT_EQ(FramesOf(3), withoutRoses + 962);
    EXPECT_EQ(FramesOf(5), withoutRoses + 962);
    EXPECT_EQ(FramesOf(10), withoutRoses + 3 * 962 + 6 * 10);

    ShowRun run(HourNine(6));
    run.playShow();
    int f = WaveFrames(run) + 10;
    // Cycle 1 clears before every step.
    for (int step = 1; step <= 962; ++step) {
        ASSERT_TRUE(Clears(run, f + step)) << step;
    }
    f += 962;
    // Cycle 2: each curve after a gathering, its steps drawn without clearing.
    for (const int curveFrames : {181, 181, 90, 120, 240, 150}) {
        for (int g = 1; g <= 10; ++g) {
            ASSERT_TRUE(IsGlide(run, f + g)) << f + g;
        }
        f += 10;
        int steps = 0;
        while (!Clears(run, f + steps + 1)) {
            ++steps;
        }
        EXPECT_EQ(steps, curveFrames);
        f += steps;
    }
    EXPECT_EQ(f + 20 + 1, run.frameCount());
}

// Four of every five circle steps are drawn and not presented, and painted rose cycles draw
// without clearing: whatever a present hands to the screen must still make it the same as a
// full repaint of the back buffer, and the back buffer the same as one cleared whole each time.
TEST(HourShow9, EveryPresentShowsWhatAFullRepaintOfTheBackBufferShows) {
    // The second screen is taller than wide: the roses reach beyond its left and right edges.
    for (const QSize screen : {QSize(400, 300), QSize(300, 400)}) {
        quelo::StageInput input =
            quelo::ClockSetupInput({.screenPx = screen, .loop = 6, .hour = 9});
        input.settings.M_Color_B = 0x203040;
        quelo::StageGeometry geometry;
        quelo::StageState state;
        quelo::LoadStage(geometry, state, input);
        ComparingCanvas canvas(screen, geometry, DistinctSprites(25, geometry.M_Color_B),
                               Gradient(screen));
        platform::ScriptedRandom random({0.5});
        quelo::WaitingClock clock(QTime(3, 0));
        quelo::Stage stage(geometry, state, canvas, random, clock, clock);
        stage.HidePhotograph();
        platform::RunToEnd(quelo::HourShow9(stage));
        EXPECT_GT(canvas.frames, 2 * 962 + 60);
        EXPECT_EQ(canvas.screenMismatches, 0) << screen.width();
        EXPECT_EQ(canvas.bufferMismatches, 0) << screen.width();
    }
}

TEST(HourShow9, AStopInAnyPhaseGlidesTheTrailHomeAndRedrawsTheClock) {
    struct Case {
        const char* phase;
        int stopAt;
        int lastShowFrame; // the frame after which the glide home begins
    };
    // Frames of the default show on 1024 x 768.
    const Case cases[] = {
        {"out to the left", 20, 20},
        {"back from the right", 50, 50},
        {"round to twelve o'clock", 74, 74},
        {"out through the top", 90, 90},
        {"back from below", 110, 110},
        {"round to nine o'clock", 130, 130},
        // The gathering does not look; the first rose step does.
        {"gathering", 140, 147},
        {"cleared roses", 600, 600},
        {"gathering before a painted curve", 1112, 1119},
        {"painted roses", 1450, 1450},
        {"last cycle", 3000, 3000},
        {"glide home", 3100, 3092},
    };
    for (const Case& c : cases) {
        ShowRun run(HourNine(10, c.stopAt));
        run.playShow();
        const auto& g = run.geometry();
        ASSERT_EQ(run.frameCount(), c.lastShowFrame + 20 + 1) << c.phase;
        EXPECT_TRUE(run.allAtHome(c.lastShowFrame + 20)) << c.phase;
        EXPECT_TRUE(IsRedraw(run.frame(c.lastShowFrame + 21))) << c.phase;
        // Numeral 1 glides from trail place 1, where the leader was last drawn.
        if (c.lastShowFrame < 3092 && !IsGlide(run, c.lastShowFrame)) {
            const TraceOp leader = LastDrawOf(run, c.lastShowFrame, 9);
            const TraceOp one = LastDrawOf(run, c.lastShowFrame + 1, 1);
            EXPECT_NEAR(one.x, leader.x + (g.BallX[1] - leader.x) / 20, 1) << c.phase;
            EXPECT_NEAR(one.y, leader.y + (g.BallY[1] - leader.y) / 20, 1) << c.phase;
        }
    }
}

TEST(HourShow9, WithoutARingRadiusTheTrailSkipsTheWaves) {
    // No wave could carry the trail off the screen: it gathers, traces the roses and goes home.
    for (const int hankei : {0, -800}) {
        ShowRun run(HourNine(3, 0, hankei));
        run.playShow();
        ASSERT_EQ(run.frameCount(), 10 + 962 + 20 + 1) << hankei;
        EXPECT_TRUE(IsGlide(run, 1));
        EXPECT_TRUE(IsRedraw(run.frame(run.frameCount())));
    }
}

} // namespace
