// SPDX-License-Identifier: MIT
#include "lomarclock/pendulum.h"

#include <gtest/gtest.h>

namespace {

using lomar::Pendulum;

// Checks the geometry and the timing of the pendulum without drawing it: each swing() moves it one
// tick, and bob(), offset() and bobSpriteTopLeft() are read between ticks. The picture is 80 x 57,
// and the pivot sits at the middle of its top edge.
constexpr double kPictureWidth = 80;
constexpr double kPictureHeight = 57;

TEST(Pendulum, StartsAtTheRightAndSwingsLeftFirst) {
    Pendulum pendulum(kPictureWidth / 2);
    EXPECT_DOUBLE_EQ(pendulum.bob().x(), 64.0);
    EXPECT_NEAR(pendulum.bob().y(), 34.47, 0.01);
    // The bob's centre less half of its 25 pixels, rounded: 64 - 12.5 = 51.5 gives 52, and 34.47 -
    // 12.5 = 21.97 gives 22.
    EXPECT_EQ(pendulum.bobSpriteTopLeft(), QPoint(52, 22));
    EXPECT_EQ(pendulum.pivot(), QPointF(40, 0));
    pendulum.swing();
    EXPECT_LT(pendulum.bob().x(), 64.0);
}

TEST(Pendulum, SwingsThereAndBackInAbout56TicksWithinThePicture) {
    Pendulum pendulum(kPictureWidth / 2);
    std::vector<double> offsets{pendulum.offset()};
    for (int tick = 1; tick <= 2000; ++tick) {
        pendulum.swing();
        offsets.push_back(pendulum.offset());
        const QPointF bob = pendulum.bob();
        ASSERT_GT(bob.x() - 12.5, 0) << "tick " << tick;
        ASSERT_LT(bob.x() + 12.5, kPictureWidth) << "tick " << tick;
        ASSERT_GE(bob.y(), 34.4) << "tick " << tick;
        ASSERT_LT(bob.y() + 12.5, kPictureHeight) << "tick " << tick;
        ASSERT_LE(std::abs(pendulum.offset()), 0.4007) << "tick " << tick;
    }
    // The ticks at which the bob turns back at the right: a swing there and back apart.
    std::vector<int> rightTurns;
    // Index t is the state after t ticks. The start at 0 is left out, having no tick before it.
    // With >= on one side and > on the other, two equal offsets at the top count as one turn.
    for (std::size_t t = 1; t + 1 < offsets.size(); ++t) {
        if (offsets[t] > 0 && offsets[t] >= offsets[t - 1] && offsets[t] > offsets[t + 1]) {
            rightTurns.push_back(static_cast<int>(t));
        }
    }
    // Also keeps the divisor below from being zero. Averaging over this many swings gives a
    // fraction of a tick, although each turn is found to a whole tick.
    ASSERT_GE(rightTurns.size(), 30u);
    const double period = static_cast<double>(rightTurns.back() - rightTurns.front()) /
                          static_cast<double>(rightTurns.size() - 1);
    EXPECT_NEAR(period, 55.9, 0.2);
    EXPECT_GE(rightTurns.front(), 55);
    EXPECT_LE(rightTurns.front(), 57);
}

} // namespace
