// SPDX-License-Identifier: MIT
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// The show of hour 1 alone, its frames counted from 1.
RunSetup HourOne(int loop, std::vector<double> rnd, int stopAtFrame = 0, int ballSize = 25) {
    return {.clock = {.ballSize = ballSize, .loop = loop, .hour = 1},
            .rnd = std::move(rnd),
            .stopAtFrame = stopAtFrame};
}

TEST(HourShow1, OneCycleGoesToTheWallsHomeRedrawsAndCrossesOverAtHome) {
    ShowRun run(HourOne(1, {0.3, 0.6}));
    run.playShow();
    ASSERT_EQ(run.frameCount(), 20 + 20 + 1 + 20);
    // Every numeral ends the glide to the walls on an edge of the screen.
    for (int i = 1; i <= 12; ++i) {
        const TraceOp atWall = *DrawOf(run.frame(20), i);
        EXPECT_TRUE(atWall.x == 0 || atWall.y == 0 || atWall.x == 1024 - 25 || atWall.y == 768 - 25)
            << i;
    }
    EXPECT_TRUE(run.allAtHome(40));
    EXPECT_TRUE(IsRedraw(run.frame(41)));
    EXPECT_FALSE(run.allAtHome(51));
    EXPECT_TRUE(run.allAtHome(61));
    // The hands never move.
    for (int f = 2; f <= 61; f += 7) {
        EXPECT_EQ(DrawOf(run.frame(f), 14)->x, Pixel(run.geometry().BallX[14]));
    }
}

TEST(HourShow1, CyclesBuildANewRingAndCrossOverOnIt) {
    // An even ball size keeps the ring's places off pixel halves.
    ShowRun run(HourOne(2, {0.5}, 0, 24));
    run.playShow();
    // Cycle 1: walls, new ring, cross-over; cycle 2: walls, home; then redraw and cross-over.
    ASSERT_EQ(run.frameCount(), 60 + 40 + 1 + 20);
    EXPECT_EQ(run.redraws(), 1);
    // The new ring round (512, 384): numeral 12 a hair left of straight above, 3 to the right.
    EXPECT_EQ(*DrawOf(run.frame(40), 12), (TraceOp{TraceOp::kDraw, 12, 499, 318}));
    EXPECT_EQ(*DrawOf(run.frame(40), 3), (TraceOp{TraceOp::kDraw, 3, 553, 372}));
    EXPECT_EQ(run.frame(60), run.frame(40)); // the cross-over comes back to the ring
}

TEST(HourShow1, AStopDuringTheGlideToTheWallsGoesStraightHome) {
    ShowRun run(HourOne(10, {0.3, 0.6}, 5));
    run.playShow();
    ASSERT_EQ(run.frameCount(), 20 + 20 + 1);
    EXPECT_TRUE(run.allAtHome(40));
    EXPECT_TRUE(IsRedraw(run.frame(41)));
}

TEST(HourShow1, AStopDuringACrossOverIsTakenAfterTheNextGlide) {
    ShowRun run(HourOne(3, {0.3, 0.6}, 45));
    run.playShow();
    // The cross-over (41-60) runs out, the next glide to the walls (61-80), then home and redraw.
    ASSERT_EQ(run.frameCount(), 80 + 20 + 1);
    EXPECT_TRUE(run.allAtHome(100));
    EXPECT_TRUE(IsRedraw(run.frame(101)));
}

TEST(HourShow1, TheCrossOverMirrorsTheRingAcrossARandomAxis) {
    struct Case {
        double rnd;
        std::array<int, 13> place; // whose home place numeral i crosses to
    };
    const Case cases[] = {
        // j0 = 11: across the 12-6 axis, 12 and 6 stay.
        {10.5 / 12, {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12}},
        // j0 = 12: 1 and 12 swap, 2 and 11, and so on; no numeral stays.
        {11.5 / 12, {0, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        // With no cycles the show is the redraw and the cross-over at home.
        for (const int loop : {0, -3}) {
            ShowRun run(HourOne(loop, {c.rnd}));
            run.playShow();
            ASSERT_EQ(run.frameCount(), 1 + 20);
            for (int i = 1; i <= 12; ++i) {
                EXPECT_TRUE(run.atHomeOf(11, i, c.place[static_cast<std::size_t>(i)]))
                    << "numeral " << i << " rnd " << c.rnd;
            }
            EXPECT_TRUE(run.allAtHome(21));
        }
    }
}

} // namespace
