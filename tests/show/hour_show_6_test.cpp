// SPDX-License-Identifier: MIT
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// The show of hour 6 alone.
RunSetup HourSix(int loop, std::vector<double> rnd = {0.5}, int stopAtFrame = 0) {
    return {.clock = {.loop = loop, .hour = 6}, .rnd = std::move(rnd), .stopAtFrame = stopAtFrame};
}

// The frames of a show that ends after `cycles` cycles: ten each, the mirror glide, the redraw.
constexpr int FramesAfterCycles(int cycles) {
    return 10 * cycles + 20 + 1;
}

TEST(HourShow6, TheFirstFrameDriftsFivePixelsAndCrossesATenthOfTheWay) {
    // j0 = 11: the mirror across the 12-6 axis, numeral i heading for home place 12 - i.
    ShowRun run(HourSix(1, {10.5 / 12}));
    run.playShow();
    const auto& g = run.geometry();
    for (int i = 1; i <= 12; ++i) {
        const int place = i == 12 ? 12 : 12 - i;
        const double x = g.BallX[i] - (g.BallX[i] - g.BallX[place]) / 10 + 5;
        const double y = g.BallY[i] - (g.BallY[i] - g.BallY[place]) / 10 + 5;
        EXPECT_EQ(*DrawOf(run.frame(1), i), (TraceOp{TraceOp::kDraw, i, Pixel(x), Pixel(y)})) << i;
    }
    // 12 and 6 stay on their own places, only drifting.
    EXPECT_EQ(*DrawOf(run.frame(10), 6),
              (TraceOp{TraceOp::kDraw, 6, Pixel(g.BallX[6] + 50), Pixel(g.BallY[6] + 50)}));
}

// The clock in the middle of 1024 x 768 with the default ring: numeral 3's home left edge is
// 552.8, 6's top 424.8, 9's left 446.1, 12's top 318.1. It turns at the bottom in frame 69
// (shift 345), on the right in 95 (475), at the top in 202 (-320), on the left in 280 (-450),
// at the bottom in 335, then on the right in 465 and at the top in 468, in the same cycle; then
// in 601, 650 and 734. So after cycle n the count is 0 up to cycle 6, 1 up to 9, 2 up to 20,
// 3 up to 27, 4 up to 33 (cycle 28 ends on its bounce), 5 up to 46, 7 up to 60, 8 up to 64,
// 9 up to 73, and 10 after cycle 74.
TEST(HourShow6, EndsAfterTheCycleWithExactlyMLoopBounces) {
    struct Case {
        int loop;
        int cycles;
    };
    const Case cases[] = {
        {1, 7},
        {4, 28},  // the fourth bounce in the cycle's tenth frame
        {10, 74}, // the defaults
        {0, 1},   // no bounce in the first cycle
    };
    for (const Case& c : cases) {
        ShowRun run(HourSix(c.loop));
        run.playShow();
        EXPECT_EQ(run.frameCount(), FramesAfterCycles(c.cycles)) << c.loop;
        EXPECT_TRUE(IsRedraw(run.frame(run.frameCount()))) << c.loop;
    }
}

TEST(HourShow6, ACountThatJumpsPastMLoopRunsOnUntilAPress) {
    // Two bounces in cycle 47 carry the count from 5 to 7: only a press ends the show, at the end
    // of the cycle it falls in.
    for (const int loop : {6, -1}) {
        ShowRun run(HourSix(loop, {0.5}, 2345));
        run.playShow();
        EXPECT_EQ(run.frameCount(), FramesAfterCycles(235)) << loop;
    }
}

TEST(HourShow6, APressEndsTheCycleThenTheMirrorGlideAndTheRedraw) {
    struct Case {
        int stopAt;
        int frames;
    };
    const Case cases[] = {
        {1, FramesAfterCycles(1)},
        {10, FramesAfterCycles(1)},
        {11, FramesAfterCycles(2)},
        {695, FramesAfterCycles(70)},
        // During the mirror glide of the defaults: nothing changes.
        {745, FramesAfterCycles(74)},
    };
    for (const Case& c : cases) {
        ShowRun run(HourSix(10, {0.5}, c.stopAt));
        run.playShow();
        ASSERT_EQ(run.frameCount(), c.frames) << c.stopAt;
        // The mirror glide ends on the home places mirrored (Rnd 0.5: across the 3-9 axis, 3
        // and 9 on their own places), then everything is redrawn at home.
        EXPECT_TRUE(run.atHomeOf(c.frames - 1, 3, 3)) << c.stopAt;
        EXPECT_TRUE(run.atHomeOf(c.frames - 1, 12, 6)) << c.stopAt;
        EXPECT_TRUE(IsRedraw(run.frame(c.frames))) << c.stopAt;
    }
}

TEST(HourShow6, AClockThatBouncesInEveryFrameRunsOnAndStaysStoppable) {
    // A ring wider than the screen, or a clock far off it, turns (and counts) in nearly every
    // frame, past any M_Loop: a press in any frame still ends the show after its cycle.
    struct Case {
        const char* what;
        int hankei;
        QPoint form;
    };
    const Case cases[] = {
        {"largest ring", 32767, {7680, 5760}},
        {"far off", 800, {-900000, 900000}},
    };
    for (const Case& c : cases) {
        for (const int stopAt : {3, 4567}) {
            RunSetup setup = HourSix(2, {0.5}, stopAt);
            setup.clock.hankei = c.hankei;
            setup.clock.formTwips = c.form;
            ShowRun run(setup);
            run.playShow();
            EXPECT_EQ(run.frameCount(), FramesAfterCycles((stopAt + 9) / 10)) << c.what;
            EXPECT_TRUE(IsRedraw(run.frame(run.frameCount()))) << c.what;
        }
    }
}

} // namespace
