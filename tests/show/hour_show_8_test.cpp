// SPDX-License-Identifier: MIT
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// The show of hour 8 alone, its frames counted from 1. An even ball size keeps the places of the
// line and the ring off pixel halves.
RunSetup HourEight(int loop, std::vector<double> rnd, int stopAtFrame = 0, int ballSize = 24,
                   QSize screen = {1024, 768}) {
    return {.clock = {.screenPx = screen, .ballSize = ballSize, .loop = loop, .hour = 8},
            .rnd = std::move(rnd),
            .stopAtFrame = stopAtFrame};
}

TEST(HourShow8, EachCycleGlidesIntoARowOrColumnThenOntoARingElsewhere) {
    // Rnd picks a column (0.75), the ring's centre (0.5, 0.5), then a row (0.25) in cycle 2.
    ShowRun run(HourEight(2, {0.75, 0.5, 0.5, 0.25}));
    run.playShow();
    ASSERT_EQ(run.frameCount(), 4 * 20 + 1);
    // The column: x on the middle line, numeral 1 at the top, two sprites apart, 23 sprites
    // long and centred: (768 - 23 x 24) / 2 = 108.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(*DrawOf(run.frame(20), i), (TraceOp{TraceOp::kDraw, i, 512, 108 + 48 * (i - 1)}));
    }
    // The ring round (Int(R + 0.5 x (W - 2R + 1)), Int(R + 0.5 x (H - 2R + 1))) = (512, 384), R =
    // 53.3: numeral 12 one pixel left of straight above, 6 straight below.
    EXPECT_EQ(*DrawOf(run.frame(40), 12), (TraceOp{TraceOp::kDraw, 12, 499, 318}));
    EXPECT_EQ(*DrawOf(run.frame(40), 6), (TraceOp{TraceOp::kDraw, 6, 500, 425}));
    // The row from that ring: (1024 - 552) / 2 = 236 across, its top edge on the middle line.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(*DrawOf(run.frame(60), i), (TraceOp{TraceOp::kDraw, i, 236 + 48 * (i - 1), 384}));
    }
    EXPECT_TRUE(run.allAtHome(80));
    EXPECT_TRUE(IsRedraw(run.frame(81)));
    // The hands stay at home throughout.
    for (int f = 1; f <= 80; f += 13) {
        EXPECT_EQ(DrawOf(run.frame(f), 15)->y, Pixel(run.geometry().BallY[15]));
    }
}

TEST(HourShow8, AColumnLongerThanTheScreenStartsAboveItsTopEdge) {
    // 23 x 25 = 575 pixels on a screen 480 high: the column starts 47.5 pixels above the top.
    ShowRun run(HourEight(1, {0.75}, 0, 25, {640, 480}));
    run.playShow();
    ASSERT_EQ(run.frameCount(), 20 + 20 + 1);
    EXPECT_EQ(run.state().RingY[1], -47.5);
    EXPECT_EQ(run.state().RingY[12], -47.5 + 22 * 25);
    // Twenty accumulated steps land within a hair of the line, so a half may round either way.
    EXPECT_NEAR(DrawOf(run.frame(20), 1)->y, -47.5, 0.5);
    EXPECT_NEAR(DrawOf(run.frame(20), 12)->y, 502.5, 0.5);
    EXPECT_EQ(DrawOf(run.frame(20), 1)->x, 320);
    EXPECT_TRUE(run.allAtHome(40));
}

TEST(HourShow8, APressTakesEffectAfterTheNextGlideIntoALine) {
    struct Case {
        const char* phase;
        int stopAt;
        int frames; // until the redraw
    };
    const Case cases[] = {
        // The glide into the line ends, then out of the line straight home.
        {"into the first line", 5, 40 + 1},
        {"into the first line, its last frame", 20, 40 + 1},
        // The glide onto the ring and the next one into a line still run.
        {"onto the first ring", 30, 80 + 1},
        {"into the third line", 85, 120 + 1},
        // Ten cycles play out whole.
        {"home from the last line", 390, 400 + 1},
    };
    for (const Case& c : cases) {
        ShowRun run(HourEight(10, {0.3, 0.6, 0.8}, c.stopAt));
        run.playShow();
        ASSERT_EQ(run.frameCount(), c.frames) << c.phase;
        EXPECT_TRUE(run.allAtHome(c.frames - 1)) << c.phase;
        EXPECT_TRUE(IsRedraw(run.frame(c.frames))) << c.phase;
    }
}

TEST(HourShow8, WithoutCyclesOnlyTheClockIsRedrawn) {
    for (const int loop : {0, -7}) {
        ShowRun run(HourEight(loop, {0.5}));
        run.playShow();
        ASSERT_EQ(run.frameCount(), 1);
        EXPECT_TRUE(IsRedraw(run.frame(1)));
    }
}

} // namespace
