// SPDX-License-Identifier: MIT
#include "queloclock/face/ball_picture.h"
#include "queloclock/face/face_geometry.h"
#include "queloclock/face/ring_geometry.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

quelo::ClockSettings clockAt(int x, int y) {
    quelo::ClockSettings s;
    s.FormX = x;
    s.FormY = y;
    s.Hankei = 800;
    s.Ball_Size = 25;
    return s;
}

TEST(RingGeometry, NumeralPlacesRoundHalvesToEven) {
    const auto s = clockAt(7680, 5760);
    struct Case {
        int k;
        QPoint topLeft;
    };
    const Case cases[] = {
        {3, {8292, 5572}}, {9, {6692, 5572}}, {12, {7492, 4772}}, {6, {7492, 6372}}};
    for (const auto& c : cases) {
        EXPECT_EQ(quelo::NumeralTopLeftTwips(s, c.k, 15, 15), c.topLeft) << "numeral " << c.k;
    }
    // dx(12) is -1: the full-turn constant is a hair short and the offset is rounded down.
    EXPECT_EQ(quelo::PolarOffset(quelo::kFullTurn * 60 / 60 - quelo::kQuarterTurn, 800).x(), -1);
}

TEST(RingGeometry, CentreBeyond16BitsStillPlacesTheRing) {
    const auto s = clockAt(40000, 5760);
    EXPECT_EQ(quelo::NumeralTopLeftTwips(s, 3, 15, 15).x(), 40612);
}

// The clock's bounds hold every ball wherever its hand stands, for rings of several sizes and
// balls of several sizes, on screens of 15 and of 12 twips per pixel.
TEST(ClockBounds, HoldEveryNumeralAndEveryPlaceOfTheHands) {
    struct Case {
        int hankei;
        int ballSize;
        int tpp;
    };
    for (const Case c : {Case{800, 25, 15}, Case{300, 40, 15}, Case{1500, 20, 12}}) {
        auto s = clockAt(7681, 5760);
        s.Hankei = c.hankei;
        s.Ball_Size = c.ballSize;
        const QRect bounds = quelo::ClockBoundsTwips(s, c.tpp, c.tpp);
        const QSize ball(quelo::BallTwips(s, c.tpp), quelo::BallTwips(s, c.tpp));
        for (int k = 1; k <= 12; ++k) {
            EXPECT_TRUE(
                bounds.contains(QRect(quelo::NumeralTopLeftTwips(s, k, c.tpp, c.tpp), ball)))
                << "ring " << c.hankei << ", numeral " << k;
        }
        const quelo::HandRadii radii = quelo::HandRadiiOf(s, c.tpp, c.tpp);
        for (int pos = 0; pos < 60; ++pos) {
            for (const float radius : {radii.hour, radii.minute, radii.second}) {
                const QPoint offset = quelo::PolarOffset(quelo::DialAngle(pos), radius);
                const QRect hand(quelo::BallTopLeftTwips(s, offset, ball.width(), ball.height()),
                                 ball);
                EXPECT_TRUE(bounds.contains(hand))
                    << "ring " << c.hankei << ", hand of radius " << radius << " at " << pos;
            }
        }
        // No wider than the minute ball's turn and one twip either side.
        EXPECT_LE(bounds.width(), 2 * static_cast<int>(radii.minute) + ball.width() + 5);
    }
}

TEST(ClockBounds, ShiftIntoAnAreaMovesTheClockToTheNearestEdgesOnly) {
    const QRect area(0, 360, 28800, 15840); // a panel 24 pixels high at the top
    struct Case {
        const char* what;
        QRect clock;
        QPoint shift;
    };
    const Case cases[] = {
        {"inside", {1000, 1000, 2700, 2700}, {0, 0}},
        {"at the edges", {0, 360, 2700, 2700}, {0, 0}},
        {"into the panel", {1000, 100, 2700, 2700}, {0, 260}},
        {"above the screen", {1000, -5000, 2700, 2700}, {0, 5360}},
        {"past the bottom-right corner", {27000, 15000, 2700, 2700}, {-900, -1500}},
        {"past the left", {-30, 1000, 2700, 2700}, {30, 0}},
        {"taller than the area", {1000, 5000, 2700, 20000}, {0, -4640}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quelo::ShiftIntoArea(c.clock, area), c.shift) << c.what;
        EXPECT_TRUE(area.contains(c.clock.translated(c.shift)) || c.clock.height() > area.height())
            << c.what;
    }
}

TEST(PaintBall, DiscCountsAndClamping) {
    struct Case {
        int size;
        int discs;
    };
    for (const auto& c : {Case{20, 11}, Case{25, 13}, Case{30, 16}}) {
        platform::Raster picture(QSize(c.size, c.size));
        EXPECT_EQ(quelo::PaintBall(picture, 0x80, 0, 0), c.discs) << "size " << c.size;
    }
    platform::Raster picture(QSize(25, 25), 0x123456);
    quelo::PaintBall(picture, 0xF0, 0xF0, 0xF0);
    EXPECT_EQ(picture.pixel(12, 1), 0xF0F0F0u);  // the rim: the base colour
    EXPECT_EQ(picture.pixel(12, 12), 0xFFFFFFu); // every inner disc clamped to white
    EXPECT_EQ(picture.pixel(12, 4), 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(0, 0), 0x123456u); // the corner keeps the back colour
}

TEST(PaintBall, LighterAtTheCentreThanAtTheRim) {
    auto s = clockAt(0, 0);
    s.M_Color = {0, 0x800000, 0x808000, 0x000080, 0x800080};
    s.M_Color_J = {0, 0xFFFFFF, 0, 0, 0};
    const platform::Raster ball = quelo::PlainBall(s, quelo::kNumerals);
    EXPECT_EQ(ball.pixel(12, 1), 0x800000u);
    // Near the centre, eleven or more discs in, every channel has gained at least 16 * 11.
    const platform::BgrColour centre = ball.pixel(12, 12);
    EXPECT_GE(platform::redOf(centre), 176);
    EXPECT_GE(platform::greenOf(centre), 176);
    EXPECT_EQ(platform::blueOf(centre), 255);
}

// At two device pixels to the pixel the ball is the same discs in the same colours, painted on
// four times the device pixels: the rim follows the circle in half-pixel steps.
TEST(PaintBall, AtTwiceTheDevicePixelsTheSameDiscsWithFinerRims) {
    auto s = clockAt(0, 0);
    s.M_Color = {0, 0x800000, 0x808000, 0x000080, 0x800080};
    const platform::Raster one = quelo::PlainBall(s, quelo::kNumerals);
    const platform::Raster two = quelo::PlainBall(s, quelo::kNumerals, 2);
    EXPECT_EQ(two.size(), QSize(25, 25));
    EXPECT_EQ(two.image().size(), QSize(50, 50));
    platform::Raster counted(QSize(25, 25), 0, 2);
    EXPECT_EQ(quelo::PaintBall(counted, 0x80, 0, 0), 13);
    for (const QPoint at : {QPoint(12, 12), QPoint(12, 1), QPoint(12, 6), QPoint(0, 0)}) {
        EXPECT_EQ(two.pixel(at.x(), at.y()), one.pixel(at.x(), at.y())) << at.x() << "," << at.y();
    }
    // Along the rim of the outer disc the device pixels of one pixel may differ: some lie
    // inside the circle, some outside it.
    int mixed = 0;
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 25; ++x) {
            const QRgb first = two.image().pixel(2 * x, 2 * y);
            mixed += (two.image().pixel(2 * x + 1, 2 * y + 1) != first ||
                      two.image().pixel(2 * x + 1, 2 * y) != first)
                         ? 1
                         : 0;
        }
    }
    EXPECT_GT(mixed, 40);
}

} // namespace
