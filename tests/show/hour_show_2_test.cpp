#include "show_run.h"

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

ShowRunResult RunOneCycle(const std::array<int, 13>& spinDir, int direction, int turnMode) {
    ShowRunOptions options;
    options.setup.loop = 1;
    options.rnd = OneCycle(spinDir, direction, turnMode);
    return RunShow(2, options);
}

TEST(HourShow2, LinesUpTurnsOnceAndGlidesHomeFromTheColumn) {
    const ShowRunResult run = RunOneCycle(kAllSpinZero, 0, 0);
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
    EXPECT_EQ(run.place(21, 1), QPoint(499, 164));
    EXPECT_EQ(run.place(21, 12), QPoint(498, 578));
    EXPECT_EQ(run.place(21, 6), QPoint(499, 352));
    EXPECT_EQ(run.place(21, 7), QPoint(498, 390));
    // The home glide starts from the column as the line-up left it, not from the last turned
    // frame half a ball to the left.
    ExpectGlideHomeFrom(run, 20, 52);
}

TEST(HourShow2, TurnModesTurnTheColumnOrEachNumeralItsOwnWay) {
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        const ShowRunResult clockwise = RunOneCycle(kAllSpinZero, direction, 0);
        const ShowRunResult counter = RunOneCycle(kAllSpinZero, direction, 1);
        // Numeral 1 on top moves right first when the column turns clockwise, left otherwise;
        // 12 at the bottom moves the other way.
        EXPECT_GT(clockwise.place(22, 1).x(), clockwise.place(22, 12).x());
        EXPECT_LT(counter.place(22, 1).x(), counter.place(22, 12).x());
        // Mode 2 with every numeral's own direction equal is mode 0 or mode 1.
        EXPECT_EQ(RunOneCycle(kAllSpinZero, direction, 2).frames, clockwise.frames);
        EXPECT_EQ(RunOneCycle(kAllSpinOne, direction, 2).frames, counter.frames);
        // With mixed directions each numeral turns as the column of its own direction would.
        const ShowRunResult mixed = RunOneCycle(kMixedSpins, direction, 2);
        for (int f = 21; f <= 51; ++f) {
            for (int i = 1; i <= 12; ++i) {
                const ShowRunResult& own =
                    kMixedSpins[static_cast<std::size_t>(i)] == 0 ? clockwise : counter;
                EXPECT_EQ(mixed.place(f, i), own.place(f, i)) << "frame " << f << " numeral " << i;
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
        ShowRunOptions options;
        options.stopAtFrame = c.stopAt;
        options.rnd = {0.3, 0.8, 0.55};
        ExpectGlideHomeFrom(RunShow(2, options), c.glideFrom, c.firstGlide);
    }
}

} // namespace
