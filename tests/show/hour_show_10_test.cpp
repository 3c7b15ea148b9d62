// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "show_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace showtest;

// Whose place numeral i takes on a face mirrored left to right, or top to bottom.
using NumeralMirror = std::array<int, 13>;
constexpr NumeralMirror kLeftRight = {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12};
constexpr NumeralMirror kTopBottom = {0, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6};

struct Hour10Run : ShowRun {
    explicit Hour10Run(int loop, std::vector<double> rnd = {0.5}, int stopAtFrame = 0)
        : ShowRun({.clock = {.loop = loop, .hour = 10}, .rnd = rnd, .stopAtFrame = stopAtFrame}) {
        playShow();
    }

    QPoint at(int number, int numeral) const {
        const TraceOp op = DrawOf(frame(number), numeral).value();
        return {op.x, op.y};
    }
    // In the frame every numeral i stands on the home place of numeral mirror[i].
    bool onMirroredHome(int number, const NumeralMirror& mirror) const {
        for (int i = 1; i <= 12; ++i) {
            if (!atHomeOf(number, i, mirror[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
        return true;
    }
};

TEST(HourShow10, MakesTwiceMLoopMovesOfTwentyFramesThenRedraws) {
    struct Case {
        int loop;
        int frames;
    };
    // No moves at all for an M_Loop of 0 or below: only the redraw.
    const Case cases[] = {{10, 20 * 20 + 1}, {1, 2 * 20 + 1}, {0, 1}, {-4, 1}};
    for (const Case& c : cases) {
        Hour10Run run(c.loop);
        ASSERT_EQ(run.frameCount(), c.frames) << c.loop;
        EXPECT_TRUE(IsRedraw(run.frame(c.frames))) << c.loop;
    }
}

TEST(HourShow10, OddMovesMakeLargeLeftRightMirrorsAndEvenOnesNormalTopBottomMirrors) {
    Hour10Run run(10);
    // With the ring radius 53.3 pixels, the large faces are 2 x 1.8 x 53.3 = 192 pixels across
    // and the normal ones 107 (Int(53.3) - Int(-53.3)); the half-pixel corners may round by one.
    for (int move = 1; move <= 19; ++move) {
        const int end = 20 * move;
        const QPoint three = run.at(end, 3);
        const QPoint nine = run.at(end, 9);
        const QPoint twelve = run.at(end, 12);
        const QPoint six = run.at(end, 6);
        if (move % 2 == 1) {
            // 3 and 9 exchanged, 12 and 6 in their own places.
            EXPECT_NEAR(nine.x() - three.x(), 192, 1) << move;
            EXPECT_NEAR(six.y() - twelve.y(), 192, 1) << move;
        } else {
            // 12 and 6 exchanged, 3 and 9 in their own places.
            EXPECT_NEAR(three.x() - nine.x(), 107, 1) << move;
            EXPECT_NEAR(twelve.y() - six.y(), 107, 1) << move;
        }
    }
    // Move 20 goes home, still mirrored top to bottom; the redraw then sets every numeral right.
    EXPECT_TRUE(run.onMirroredHome(400, kTopBottom));
    EXPECT_TRUE(IsRedraw(run.frame(401)));
}

TEST(HourShow10, EachMoveStartsFromTheUnmirroredPlacesOfTheFaceBefore) {
    Hour10Run run(10, {0.3, 0.8});
    const auto& g = run.geometry();
    const auto near = [](QPoint a, double x, double y) {
        return std::abs(a.x() - x) <= 1 && std::abs(a.y() - y) <= 1;
    };
    for (int i = 1; i <= 12; ++i) {
        // The first move glides from home, a twentieth of the way per frame.
        const QPoint end = run.at(20, i);
        EXPECT_TRUE(near(run.at(1, i), g.BallX[i] + (end.x() - g.BallX[i]) / 20,
                         g.BallY[i] + (end.y() - g.BallY[i]) / 20))
            << i;
        // The second starts on face place i, where numeral kLeftRight[i] stood at the
        // end of the first: the numerals jump to the unmirrored face.
        const QPoint from = run.at(20, kLeftRight[static_cast<std::size_t>(i)]);
        const QPoint to = run.at(40, i);
        EXPECT_TRUE(near(run.at(21, i), from.x() + (to.x() - from.x()) / 20.0,
                         from.y() + (to.y() - from.y()) / 20.0))
            << i;
    }
}

TEST(HourShow10, FaceCentresComeFromTheSameRangeForBothRadii) {
    // Rnd 0 puts the centre at (Int(R), Int(R)) = (53, 53); the large face of radius 96 then
    // reaches past the top edge: numeral 12 at 53 - 96 - 12.5, numeral 6 at 53 + 96 - 12.5.
    // Offsets a hair off whole numbers and the glide's sums may shift that by a pixel.
    Hour10Run run(10, {0.0});
    const QPoint twelve = run.at(20, 12);
    const QPoint six = run.at(20, 6);
    EXPECT_NEAR(twelve.x(), 40, 1);
    EXPECT_NEAR(twelve.y(), -56, 1);
    EXPECT_NEAR(six.x(), 40, 1);
    EXPECT_NEAR(six.y(), 136, 1);
}

TEST(HourShow10, APressMakesTheNextMoveGoHomeWithItsOwnMirror) {
    struct Case {
        int stopAt;
        int homeFrame; // the last frame of the move that goes home
        const NumeralMirror* mirror;
    };
    const Case cases[] = {
        {1, 40, &kTopBottom},    // noticed at the start of move 2
        {40, 60, &kLeftRight},   // the last frame of move 2: move 3 goes home
        {45, 80, &kTopBottom},   // within move 3: move 4 goes home
        {390, 400, &kTopBottom}, // within the last move: nothing changes
    };
    for (const Case& c : cases) {
        Hour10Run run(10, {0.5}, c.stopAt);
        ASSERT_EQ(run.frameCount(), c.homeFrame + 1) << c.stopAt;
        EXPECT_TRUE(run.onMirroredHome(c.homeFrame, *c.mirror)) << c.stopAt;
        EXPECT_TRUE(IsRedraw(run.frame(c.homeFrame + 1))) << c.stopAt;
    }
}

} // namespace
