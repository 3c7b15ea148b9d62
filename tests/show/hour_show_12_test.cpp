// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace showtest;

// On the default 1024 x 768 screen numeral 1's home place rounds to (526, 325); the leader
// moves 20 pixels a frame on each axis and Int(768 / 60) = 12.
constexpr QPoint kLeaderHome{526, 325};

struct Hour12Run : ShowRun {
    Hour12Run(ClockSetup clock, std::vector<double> rnd, int stopAtFrame = 0)
        : ShowRun({.clock = clock, .rnd = rnd, .stopAtFrame = stopAtFrame}) {
        playShow();
    }
    Hour12Run(int loop, std::vector<double> rnd, int stopAtFrame = 0)
        : Hour12Run({.loop = loop, .hour = 12}, std::move(rnd), stopAtFrame) {}

    QPoint at(int number, int numeral) const {
        const TraceOp op = DrawOf(frame(number), numeral).value();
        return {op.x, op.y};
    }
    QPoint home(int numeral) const {
        const auto& g = geometry();
        return {Pixel(g.BallX[numeral]), Pixel(g.BallY[numeral])};
    }
    // The frames of the snake: all but the 20 of the glide home and the redraw.
    int snakeFrames() const { return frameCount() - 21; }
    // The frames up to the given one in which the leader did not make a diagonal step of 20
    // from the frame before.
    std::vector<int> offStepFrames(int upTo) const {
        std::vector<int> found;
        for (int f = 2; f <= upTo; ++f) {
            const QPoint step = at(f, 1) - at(f - 1, 1);
            if (std::abs(step.x()) != 20 || std::abs(step.y()) != 20) {
                found.push_back(f);
            }
        }
        return found;
    }
};

std::vector<int> Frames(int first, int last) {
    std::vector<int> frames;
    for (int f = first; f <= last; ++f) {
        frames.push_back(f);
    }
    return frames;
}

TEST(HourShow12, TheFirstFrameMovesTheLeaderAndPutsEachFollowerOnTheHomeBeforeIt) {
    struct Case {
        double rnd;
        QPoint motion;
    };
    const Case cases[] = {{0.1, {20, 20}}, {0.3, {-20, -20}}, {0.6, {20, -20}}, {0.9, {-20, 20}}};
    for (const Case& c : cases) {
        Hour12Run run(10, {c.rnd});
        EXPECT_EQ(run.at(1, 1), kLeaderHome + c.motion) << c.rnd;
        for (int k = 2; k <= 12; ++k) {
            EXPECT_EQ(run.at(1, k), run.home(k - 1)) << c.rnd << " numeral " << k;
        }
    }
}

TEST(HourShow12, EachFollowerStandsWhereTheOneBeforeItWasDrawnTheFrameBefore) {
    for (const double rnd : {0.1, 0.6}) {
        Hour12Run run(2, {rnd});
        for (int f = 2; f <= run.snakeFrames(); ++f) {
            for (int k = 1; k <= 11; ++k) {
                ASSERT_EQ(run.at(f, k + 1), run.at(f - 1, k)) << rnd << " frame " << f;
            }
        }
    }
}

TEST(HourShow12, LoopsTheLoopOnlyInTheTwelfthFrameAfterABounceWhileClimbing) {
    // Climbing to the right from the start (armed before any bounce): after frame 12 at
    // (766, 85) a loop of radius Int(53.3 + 0.6 x 54.3) = 85 about (718.4, 37.4), anticlockwise.
    {
        Hour12Run run(10, {0.6});
        EXPECT_EQ(run.at(12, 1), QPoint(766, 85));
        EXPECT_EQ(run.at(13, 1), QPoint(766, 85)); // dial 22.5: down and right of the centre
        EXPECT_EQ(run.at(14, 1), QPoint(788, 46)); // dial 17.5
        // On from where the loop began, in the same direction.
        EXPECT_EQ(run.at(26, 1), QPoint(786, 65));
        EXPECT_EQ(run.offStepFrames(40), Frames(13, 25));
    }
    // Falling to the right: no loop in frame 12; the bottom turns it at frame 21, the right edge
    // at frame 24 (climbing left from (966, 645)), and the loop follows frame 35 at (746, 425):
    // radius Int(53.3 + 0.1 x 54.3) = 58 about (799.5, 396.5), clockwise.
    {
        Hour12Run run(10, {0.1});
        EXPECT_EQ(run.at(12, 1), kLeaderHome + QPoint(240, 240));
        EXPECT_EQ(run.at(24, 1), QPoint(966, 645));
        EXPECT_EQ(run.at(35, 1), QPoint(746, 425));
        EXPECT_EQ(run.at(36, 1), QPoint(745, 425)); // dial 37.5
        EXPECT_EQ(run.at(37, 1), QPoint(730, 399)); // dial 42.5
        EXPECT_EQ(run.at(49, 1), QPoint(726, 405));
        // The loop ends where it started, a pixel left of where it began: the step on from
        // there in frame 49 is off by that pixel too.
        EXPECT_EQ(run.at(48, 1), QPoint(745, 425));
        EXPECT_EQ(run.offStepFrames(60), Frames(36, 49));
    }
}

TEST(HourShow12, EndsInTheFrameOfTheLastBounceThenGlidesHome) {
    struct Case {
        const char* what;
        QSize screen;
        int loop;
        int snakeFrames;
    };
    const Case cases[] = {
        // Bounces at frames 21 and 24.
        {"two bounces", {1024, 768}, 1, 24},
        // Then the loop after frame 35 (13 frames), the top at 57 and the left edge at 72.
        {"four bounces", {1024, 768}, 2, 72 + 13},
        // Both edges at frame 21 count as one bounce; the loop after 32, the top at 57.
        {"a corner", {960, 768}, 1, 57 + 13},
        // No bounce to wait for: the first frame is the last.
        {"no bounces", {1024, 768}, 0, 1},
        {"fewer than none", {1024, 768}, -3, 1},
    };
    for (const Case& c : cases) {
        Hour12Run run(
            {.screenPx = c.screen, .loop = c.loop, .formTwips = QPoint(7680, 5760), .hour = 12},
            {0.1});
        ASSERT_EQ(run.frameCount(), c.snakeFrames + 20 + 1) << c.what;
        // Every numeral glides from where it was last drawn, a twentieth of the way per frame.
        for (int i = 1; i <= 12; ++i) {
            const QPoint last = run.at(c.snakeFrames, i);
            const QPoint first = run.at(c.snakeFrames + 1, i);
            const QPoint expected = last + (run.home(i) - last) / 20.0;
            EXPECT_LE((first - expected).manhattanLength(), 2) << c.what << " numeral " << i;
            EXPECT_EQ(run.at(c.snakeFrames + 20, i), run.home(i)) << c.what;
        }
        EXPECT_TRUE(IsRedraw(run.frame(run.frameCount()))) << c.what;
    }
}

TEST(HourShow12, APressIsTakenAtTheTopOfTheNextFrameOfTheMainLoop) {
    struct Case {
        const char* what;
        int loop;
        double rnd;
        int stopAt;
        int snakeFrames;
    };
    const Case cases[] = {
        {"flying", 10, 0.6, 5, 5},
        {"in a loop-the-loop", 10, 0.6, 15, 25},
        {"gliding home", 1, 0.1, 30, 24},
    };
    for (const Case& c : cases) {
        Hour12Run run(c.loop, {c.rnd}, c.stopAt);
        ASSERT_EQ(run.frameCount(), c.snakeFrames + 20 + 1) << c.what;
        for (int i = 1; i <= 12; ++i) {
            EXPECT_EQ(run.at(c.snakeFrames + 20, i), run.home(i)) << c.what;
        }
        EXPECT_TRUE(IsRedraw(run.frame(run.frameCount()))) << c.what;
    }
}

} // namespace
