// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace showtest;

constexpr int kTumbleFrames = 21;

struct Hour11Run : ShowRun {
    Hour11Run(ClockSetup clock, std::vector<double> rnd, int stopAtFrame = 0)
        : ShowRun({.clock = clock, .rnd = rnd, .stopAtFrame = stopAtFrame}) {
        playShow();
    }
    Hour11Run(int loop, std::vector<double> rnd, int stopAtFrame = 0)
        : Hour11Run({.loop = loop, .hour = 11}, std::move(rnd), stopAtFrame) {}

    QPoint at(int number, int numeral) const {
        const TraceOp op = DrawOf(frame(number), numeral).value();
        return {op.x, op.y};
    }
    // The pivot of each tumble: the sixth numeral drawn in its line frame.
    std::vector<int> pivots() const {
        std::vector<int> found;
        for (int line = 11; line <= frameCount() - 21; line += kTumbleFrames) {
            found.push_back(frame(line).at(6).sprite);
        }
        return found;
    }
    // 12 above 6 and 3 right of 9.
    bool readsNormally(int number) const {
        return at(number, 12).y() < at(number, 6).y() && at(number, 3).x() > at(number, 9).x();
    }
};

TEST(HourShow11, TheFirstTumbleDrawsTheLineThroughThePivotsHomePlace) {
    struct Case {
        double rnd;
        int pivot;
        bool column;
        std::array<int, 13> order; // line position v carries numeral order[v]
    };
    const Case cases[] = {
        {0.1, 9, true, {0, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3}},   // left
        {0.3, 12, false, {0, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}}, // up
        {0.6, 6, false, {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12}},  // down
        {0.9, 3, true, {0, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}},   // right
    };
    for (const Case& c : cases) {
        Hour11Run run(10, {c.rnd});
        const auto& g = run.geometry();
        const double px = g.BallX[c.pivot];
        const double py = g.BallY[c.pivot];
        // Positions 1.5 sprites apart along the line; position 12 on the pivot's place.
        TraceFrame line{{TraceOp::kClear}};
        for (int v = 1; v <= 12; ++v) {
            const double along = v == 12 ? 0 : 37.5 * (v - 6);
            const double x = c.column ? px : px + along;
            const double y = c.column ? py + along : py;
            line.push_back(
                {TraceOp::kDraw, c.order[static_cast<std::size_t>(v)], Pixel(x), Pixel(y)});
        }
        for (int hand = 13; hand <= 15; ++hand) {
            line.push_back({TraceOp::kDraw, hand, Pixel(g.BallX[hand]), Pixel(g.BallY[hand])});
        }
        EXPECT_EQ(run.frame(11), line) << c.pivot;
        // The line is seen for two frames: the tenth glide frame has reached it.
        EXPECT_EQ(run.frame(10), line) << c.pivot;
        // The tumble leaves the face mirrored across the line, the pivot where it was.
        for (int n = 1; n <= 12; ++n) {
            const double x = c.column ? 2 * px - g.BallX[n] : g.BallX[n];
            const double y = c.column ? g.BallY[n] : 2 * py - g.BallY[n];
            EXPECT_NEAR(run.at(21, n).x(), x, 1) << c.pivot << " numeral " << n;
            EXPECT_NEAR(run.at(21, n).y(), y, 1) << c.pivot << " numeral " << n;
        }
        EXPECT_FALSE(run.readsNormally(21)) << c.pivot;
    }
}

TEST(HourShow11, RunsTurnAtTheEdgesAndComeBackReadingNormally) {
    // On 1024 x 768 with the ring radius 53.3 the face moves 106.7 pixels per tumble. Left from
    // home, numeral 3 passes x = 0 in tumble 5: the way back is tumble 9. Down, numeral 6 passes
    // y = 768 in tumble 4: the way back is 12, 6. Then left and down once more from near the
    // corner, and the last left run.
    const std::vector<std::vector<int>> runs = {
        {9, 3, 9, 3, 9, 9}, {6, 12, 6, 12, 12, 6}, {9, 9}, {6, 12, 12, 6}, {9, 9}};
    Hour11Run run(10, {0.1, 0.9});
    std::vector<int> expected;
    int tumbles = 0;
    for (const std::vector<int>& oneRun : runs) {
        expected.insert(expected.end(), oneRun.begin(), oneRun.end());
        tumbles += static_cast<int>(oneRun.size());
        EXPECT_TRUE(run.readsNormally(kTumbleFrames * tumbles)) << "after tumble " << tumbles;
    }
    EXPECT_EQ(run.pivots(), expected);
    // Then the glide home mirrored and the redraw.
    ASSERT_EQ(run.frameCount(), kTumbleFrames * tumbles + 20 + 1);
    EXPECT_TRUE(IsRedraw(run.frame(run.frameCount())));
}

TEST(HourShow11, MakesTheSmallestNumberOfRunsWithTwiceThatNotBelowMLoop) {
    struct Case {
        int loop;
        int tumbles; // of the runs above: 6, 6, 2, 4, 2
    };
    const Case cases[] = {{10, 20}, {9, 20}, {8, 18}, {3, 12}, {2, 6}, {1, 6}, {0, 6}, {-7, 6}};
    for (const Case& c : cases) {
        Hour11Run run(c.loop, {0.1, 0.9});
        EXPECT_EQ(run.frameCount(), kTumbleFrames * c.tumbles + 20 + 1) << c.loop;
    }
}

TEST(HourShow11, APressIsTakenAfterTheTumbleAndTheNumeralsGoHomeMirrored) {
    struct Case {
        int stopAt;
        int tumbled; // the frames played until the press is noticed
    };
    const Case cases[] = {
        {5, 21},    // into the line
        {11, 21},   // on the line
        {15, 21},   // out of the line
        {21, 21},   // the tumble's last frame
        {22, 42},   // the next tumble
        {110, 126}, // the way back of the first run
        {430, 420}, // the glide home: nothing changes
    };
    for (const Case& c : cases) {
        Hour11Run run(10, {0.1, 0.9}, c.stopAt);
        ASSERT_EQ(run.frameCount(), c.tumbled + 20 + 1) << c.stopAt;
        // Every numeral on the home place of its mirror across one of the two axes.
        const int home = c.tumbled + 20;
        bool acrossTwelveSix = true;
        bool acrossThreeNine = true;
        for (int i = 1; i <= 12; ++i) {
            acrossTwelveSix = acrossTwelveSix && run.atHomeOf(home, i, i == 12 ? 12 : 12 - i);
            acrossThreeNine = acrossThreeNine && run.atHomeOf(home, i, (17 - i) % 12 + 1);
        }
        EXPECT_TRUE(acrossTwelveSix || acrossThreeNine) << c.stopAt;
        EXPECT_TRUE(IsRedraw(run.frame(run.frameCount()))) << c.stopAt;
    }
}

TEST(HourShow11, AFaceThatCannotTravelEndsEachRunAtOnce) {
    // With no ring or a reversed one a tumble does not carry the face toward the edge it
    // tests: each run is one tumble and its way back, and the show ends.
    for (const int hankei : {0, -800}) {
        Hour11Run run({.hankei = hankei, .loop = 10, .hour = 11}, {0.1, 0.9});
        EXPECT_EQ(run.frameCount(), kTumbleFrames * 5 * 2 + 20 + 1) << hankei;
    }
}

} // namespace
