// SPDX-License-Identifier: MIT
#include "show_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace showtest;

// The show of hour 7 alone, the clock centre given in pixels (15 twips each).
RunSetup HourSeven(int loop, std::vector<double> rnd = {0.5}, int stopAtFrame = 0,
                   QPoint centre = {512, 384}) {
    return {.clock = {.loop = loop, .formTwips = centre * 15, .hour = 7},
            .rnd = std::move(rnd),
            .stopAtFrame = stopAtFrame};
}

// The frames of a show of n cycles: 25 folding and 25 unfolding each, the glide home, the redraw.
constexpr int FramesAfterCycles(int cycles) {
    return 50 * cycles + 20 + 1;
}

// The default ring radius R = 800 / 15 and the pivot's crossing of 2R in 25 frames.
constexpr double kR = 800.0 / 15;
constexpr double kPivotStep = 2 * kR / 25;

TEST(HourShow7, TheFirstMoveHeadsForTheScreenCentresSide) {
    struct Case {
        QPoint centre;
        double coin;
        int pivot;   // the numeral that crosses the face
        double x, y; // the pivot's corner in the first frame
    };
    const Case cases[] = {
        // Upper left quarter: right (pivot 9 from the left rim) or down (12 from the top).
        {{200, 200}, 0.2, 9, 200 - kR - 12.5 + kPivotStep, 187.5},
        {{200, 200}, 0.7, 12, 187.5, 200 - kR - 12.5 + kPivotStep},
        // Upper right: left (3 from the right rim) or down.
        {{800, 200}, 0.2, 3, 800 + kR - 12.5 - kPivotStep, 187.5},
        {{800, 200}, 0.7, 12, 787.5, 200 - kR - 12.5 + kPivotStep},
        // Lower left: up (6 from the bottom rim) or right.
        {{200, 600}, 0.2, 6, 187.5, 600 + kR - 12.5 - kPivotStep},
        {{200, 600}, 0.7, 9, 200 - kR - 12.5 + kPivotStep, 587.5},
        // Lower right: left or up.
        {{800, 600}, 0.2, 3, 800 + kR - 12.5 - kPivotStep, 587.5},
        {{800, 600}, 0.7, 6, 787.5, 600 + kR - 12.5 - kPivotStep},
        // On both middle lines: counts as the upper left quarter.
        {{512, 384}, 0.2, 9, 512 - kR - 12.5 + kPivotStep, 371.5},
    };
    for (const Case& c : cases) {
        ShowRun run(HourSeven(1, {c.coin}, 0, c.centre));
        run.playShow();
        ASSERT_EQ(run.frameCount(), FramesAfterCycles(1));
        EXPECT_EQ(*DrawOf(run.frame(1), c.pivot),
                  (TraceOp{TraceOp::kDraw, c.pivot, Pixel(c.x), Pixel(c.y)}))
            << c.centre.x() << "," << c.centre.y() << " coin " << c.coin;
    }
}

TEST(HourShow7, AFoldGathersAllTwelveOnOnePointAndTheUnfoldSpreadsThemFromIt) {
    for (const double coin : {0.2, 0.7}) {
        ShowRun run(HourSeven(1, {coin}, 0, {200, 200}));
        run.playShow();
        // In the last frame of the fold the twelve lie on one point, within the rounding of Int.
        int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
        for (int i = 1; i <= 12; ++i) {
            const TraceOp op = *DrawOf(run.frame(25), i);
            minX = std::min(minX, op.x);
            maxX = std::max(maxX, op.x);
            minY = std::min(minY, op.y);
            maxY = std::max(maxY, op.y);
        }
        EXPECT_LE(maxX - minX, 2) << coin;
        EXPECT_LE(maxY - minY, 2) << coin;
    }
    // Coin 0.2: fold to the right onto three o'clock, corner (240.83, 187.5); the unfold goes
    // right again, radius Int(R + 0.2 x (3R + 1)) = 85, centre (338, 200). Numeral 9, opposite
    // the new pivot 3, stays on the point: (338 - 85 - 12.5, 200 + 0 - 12.5), halves to even.
    ShowRun run(HourSeven(1, {0.2}, 0, {200, 200}));
    run.playShow();
    for (const int frame : {26, 50}) {
        EXPECT_EQ(*DrawOf(run.frame(frame), 9), (TraceOp{TraceOp::kDraw, 9, 240, 188})) << frame;
    }
    // The pivot has crossed the new face's diameter: 240.83 + 170.
    EXPECT_EQ(*DrawOf(run.frame(50), 3), (TraceOp{TraceOp::kDraw, 3, 411, 188}));
}

TEST(HourShow7, APressIsTakenAtTheStartOfACycle) {
    struct Case {
        int stopAt;
        int frames;
    };
    const Case cases[] = {
        {10, FramesAfterCycles(1)}, // during a fold: the fold and its unfold complete
        {40, FramesAfterCycles(1)}, // during the unfold
        {50, FramesAfterCycles(1)},   {51, FramesAfterCycles(2)},
        {510, FramesAfterCycles(10)}, // during the glide home of the defaults
    };
    for (const Case& c : cases) {
        ShowRun run(HourSeven(10, {0.5}, c.stopAt));
        run.playShow();
        ASSERT_EQ(run.frameCount(), c.frames) << c.stopAt;
        EXPECT_TRUE(run.allAtHome(c.frames - 1)) << c.stopAt;
        EXPECT_TRUE(IsRedraw(run.frame(c.frames))) << c.stopAt;
    }
}

TEST(HourShow7, WithoutACycleTheNumeralsGlideHomeFromTheFirstFace) {
    // No cycles to play, or a press before the show (during the opening effect): no fold; the
    // first face, on the clock centre with radius R, lies on the home places within a pixel.
    struct Case {
        int loop;
        bool pressedBefore;
    };
    for (const Case c : {Case{0, false}, Case{-7, false}, Case{10, true}}) {
        ShowRun run(HourSeven(c.loop));
        run.state().StopShow = c.pressedBefore;
        run.playShow();
        ASSERT_EQ(run.frameCount(), 20 + 1) << c.loop;
        for (int i = 1; i <= 12; ++i) {
            const TraceOp op = *DrawOf(run.frame(1), i);
            EXPECT_LE(std::abs(op.x - Pixel(run.geometry().BallX[i])), 1) << i;
            EXPECT_LE(std::abs(op.y - Pixel(run.geometry().BallY[i])), 1) << i;
        }
        EXPECT_TRUE(run.allAtHome(20));
        EXPECT_TRUE(IsRedraw(run.frame(21)));
    }
}

TEST(HourShow7, FacesOfNoOrAWildRadiusAndAClockFarOffStillEnd) {
    struct Case {
        const char* what;
        int hankei;
        QPoint centre;
    };
    const Case cases[] = {
        {"no ring", 0, {512, 384}},
        {"negative ring", -32768, {512, 384}},
        {"largest ring", 32767, {512, 384}},
        {"far off", 800, {-60000, 60000}},
    };
    for (const Case& c : cases) {
        RunSetup setup = HourSeven(2, {0.3, 0.8}, 0, c.centre);
        setup.clock.hankei = c.hankei;
        ShowRun run(setup);
        run.playShow();
        ASSERT_EQ(run.frameCount(), FramesAfterCycles(2)) << c.what;
        EXPECT_TRUE(run.allAtHome(run.frameCount() - 1)) << c.what;
        EXPECT_TRUE(IsRedraw(run.frame(run.frameCount()))) << c.what;
    }
}

} // namespace
