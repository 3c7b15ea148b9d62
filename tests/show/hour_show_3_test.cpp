// SPDX-License-Identifier: MIT
#include "numeral_glide_checks.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace showtest;

// Screen 1024 x 768: the large ring has radius 192 round (512, 384), and a numeral whose offset
// from the centre is (x, y) is drawn half a ball up and left of that point, rounded.
QPoint AtOffset(int x, int y, int ballSize = 25) {
    return {Pixel(x + 512 - ballSize / 2.0), Pixel(y + 384 - ballSize / 2.0)};
}

TEST(HourShow3, TheFirstFrameTurnsTheGroupsApartAndBreathesThemOppositeWays) {
    ShowRun run({.clock = {.hour = 3}});
    run.playShow();
    // 20 out, 5 cycles of 61 frames, 20 home, the redraw.
    ASSERT_EQ(run.frameCount(), 20 + 5 * 61 + 20 + 1);
    // Numeral 3 (group B): dial 14, radius 197, offset (195, -21).
    EXPECT_EQ(PlaceIn(run, 21, 3), AtOffset(195, -21));
    // Numeral 2 (group A): dial 11, radius 187, offset (170, -77).
    EXPECT_EQ(PlaceIn(run, 21, 2), AtOffset(170, -77));
    // Numeral 12 turns with the odd numerals: dial 59, radius 197, offset (-21, -196).
    EXPECT_EQ(PlaceIn(run, 21, 12), AtOffset(-21, -196));
}

TEST(HourShow3, FiveCyclesLeaveTheGroupsTwentyFivePixelsApartFromTheRing) {
    ShowRun run({.clock = {.hour = 3}});
    run.playShow();
    const int last = 20 + 5 * 61;
    // 305 steps each way: numeral 3 at dial -290 (two o'clock) on radius 217, offset
    // (187, -109); numeral 4 at dial 325 (five o'clock) on radius 167, offset (83, 144).
    EXPECT_EQ(PlaceIn(run, last, 3), AtOffset(187, -109));
    EXPECT_EQ(PlaceIn(run, last, 4), AtOffset(83, 144));
    int groupA = 0;
    for (int i = 1; i <= 12; ++i) {
        const bool inA = i % 2 == 0 && i != 12;
        groupA += inA ? 1 : 0;
        const QPointF centre = QPointF(PlaceIn(run, last, i)) + QPointF(12.5, 12.5);
        const double distance = std::hypot(centre.x() - 512, centre.y() - 384);
        EXPECT_NEAR(distance, inA ? 192 - 25 : 192 + 25, 1.5) << "numeral " << i;
    }
    EXPECT_EQ(groupA, 5);
    ExpectGlideHomeFrom(run, last, last + 1);
}

TEST(HourShow3, WithoutCyclesTheNumeralsGlideHomeFromTheLargeRing) {
    for (const int loop : {1, 0, -7}) {
        SCOPED_TRACE(loop);
        // An even ball keeps the ring's places off pixel halves.
        ShowRun run({.clock = {.ballSize = 24, .loop = loop, .hour = 3}});
        run.playShow();
        EXPECT_EQ(PlaceIn(run, 20, 3), AtOffset(192, 0, 24));
        ExpectGlideHomeFrom(run, 20, 21);
    }
}

TEST(HourShow3, AStopInAnyPhaseGlidesHomeAndRedraws) {
    struct Case {
        const char* phase;
        int stopAt;
        int glideFrom;
        int firstGlide;
    };
    const Case cases[] = {
        // The glide out runs out; no cycle runs.
        {"glide out", 5, 20, 21},
        {"first frame of a cycle", 21, 21, 22},
        {"third cycle", 170, 170, 171},
        // Not looked at: the show ends as it would.
        {"home glide", 330, 325, 326},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        ShowRun run({.clock = {.hour = 3}, .stopAtFrame = c.stopAt});
        run.playShow();
        ExpectGlideHomeFrom(run, c.glideFrom, c.firstGlide);
    }
}

} // namespace
