// SPDX-License-Identifier: MIT
#include "numeral_glide_checks.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// Scripted random values for one cycle: the twelve spin directions, then the cycle's Direction
// and TurnMode.
std::vector<double> OneCycle(const std::array<int, 13>& spinDir, int direction, int turnMode) {
    std::vector<double> rnd;
    for (int i = 1; i <= 12; ++i) {
        rnd.push_back((spinDir[static_cast<std::size_t>(i)] + 0.5) / 2);
    }
    rnd.push_back((direction + 0.5) / 4);
    rnd.push_back((turnMode + 0.5) / 3);
    return rnd;
}

constexpr std::array<int, 13> kAllSpinZero{};
constexpr std::array<int, 13> kAllSpinOne = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr std::array<int, 13> kMixedSpins = {0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0};

std::vector<TraceFrame> OneCycleFrames(const std::array<int, 13>& spinDir, int direction,
                                       int turnMode) {
    ShowRun run({.clock = {.loop = 1, .hour = 2}, .rnd = OneCycle(spinDir, direction, turnMode)});
    run.playShow();
    return run.frames();
}

QPoint PlaceIn(const std::vector<TraceFrame>& frames, int frame, int sprite) {
    return showtest::PlaceIn(frames.at(static_cast<std::size_t>(frame - 1)), sprite);
}

TEST(HourShow2, LinesUpTurnsOnceAndGlidesHomeFromTheColumn) {
    ShowRun run({.clock = {.loop = 1, .hour = 2}, .rnd = OneCycle(kAllSpinZero, 0, 0)});
    run.playShow();
    // 20 to line up, 31 of the cycle, 20 home, the redraw.
    ASSERT_EQ(run.frameCount(), 20 + 31 + 20 + 1);
    const TraceFrame& first = run.frame(21);
    // The column drawn into the back buffer after the line-up shows in the first cycle frame,
    // before its clear: left edges on the middle line, the top at (768 - 437.5) / 2 = 165.25,
    // one and a half balls apart.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(first.at(static_cast<std::size_t>(i - 1)),
                  (TraceOp{TraceOp::kDraw, i, 512, Pixel(165.25 + (i - 1) * 37.5)}));
    }
    EXPECT_EQ(first.at(12).kind, TraceOp::kClear);
    // Direction 0: the small circle round (409.6, 384) from phase 15, so the middle is
    // (102 + 409.6, 384). Numeral 1 turns on 8.25 balls, offset (0, -207): place
    // (499.1, 164.5); numeral 12 on -8.25 balls, whose hair-above-zero cosine floors its x
    // offset to -1 as for every numeral below the middle: (498.1, 577.5). Numerals 6 and 7 turn
    // on 0.75 balls: offsets (0, -19) and (-1, 18).
    EXPECT_EQ(PlaceIn(run, 21, 1), QPoint(499, 164));
    EXPECT_EQ(PlaceIn(run, 21, 12), QPoint(498, 578));
    EXPECT_EQ(PlaceIn(run, 21, 6), QPoint(499, 352));
    EXPECT_EQ(PlaceIn(run, 21, 7), QPoint(498, 390));
    // The home glide starts from the column as the line-up left it, not from the last turned
    // frame half a ball to the left.
    ExpectGlideHomeFrom(run, 20, 52);
}

TEST(HourShow2, TurnModesTurnTheColumnOrEachNumeralItsOwnWay) {
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        const auto clockwise = OneCycleFrames(kAllSpinZero, direction, 0);
        const auto counter = OneCycleFrames(kAllSpinZero, direction, 1);
        // Numeral 1 on top moves right first when the column turns clockwise, left otherwise;
        // 12 at the bottom moves the other way.
        EXPECT_GT(PlaceIn(clockwise, 22, 1).x(), PlaceIn(clockwise, 22, 12).x());
        EXPECT_LT(PlaceIn(counter, 22, 1).x(), PlaceIn(counter, 22, 12).x());
        // Mode 2 with every numeral's own direction equal is mode 0 or mode 1.
        EXPECT_EQ(OneCycleFrames(kAllSpinZero, direction, 2), clockwise);
        EXPECT_EQ(OneCycleFrames(kAllSpinOne, direction, 2), counter);
        // With mixed directions each numeral turns as the column of its own direction would.
        const auto mixed = OneCycleFrames(kMixedSpins, direction, 2);
        for (int f = 21; f <= 51; ++f) {
            for (int i = 1; i <= 12; ++i) {
                const auto& own =
                    kMixedSpins[static_cast<std::size_t>(i)] == 0 ? clockwise : counter;
                EXPECT_EQ(PlaceIn(mixed, f, i), PlaceIn(own, f, i))
                    << "frame " << f << " numeral " << i;
            }
        }
    }
}

TEST(HourShow2, AStopInAnyPhaseGlidesHomeAndRedraws) {
    struct Case {
        const char* phase;
        int stopAt;
        int glideFrom;  // the frame whose places the home glide starts from
        int firstGlide; // its first frame
    };
    const Case cases[] = {
        // The line-up runs out; no cycle runs.
        {"line-up", 5, 20, 21},
        {"first frame of a cycle", 21, 21, 22},
        {"middle of the fourth cycle", 130, 130, 131},
        // Not looked at: the show ends as it would, from the column (20 + 310 frames before).
        {"home glide", 340, 20, 331},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        ShowRun run({.clock = {.hour = 2}, .rnd = {0.3, 0.8, 0.55}, .stopAtFrame = c.stopAt});
        run.playShow();
        ExpectGlideHomeFrom(run, c.glideFrom, c.firstGlide);
    }
}

} // namespace
