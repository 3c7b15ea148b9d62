// SPDX-License-Identifier: MIT
#include "lomarclock/dial_geometry.h"
#include "lomarclock/dial_painter.h"

#include "platform/picture_pane.h"

#include <QFont>
#include <QRegion>
#include <QTime>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include <cmath>

namespace {

using lomar::DialFrame;
using lomar::DialScaleOf;
using lomar::HandGeometry;
using lomar::HandsAt;

const QSizeF kDialPx(80, 80);

DialFrame FrameOf(int shape) {
    return DialFrame(kDialPx, *DialScaleOf(shape));
}

// Offsets in pixels from the dial's middle (40, 40).
QPointF FromMiddle(QPointF px) {
    return px - QPointF(40, 40);
}

void ExpectNear(QPointF actual, QPointF expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

struct NumeralCase {
    int shape;
    int numeral;
    QPointF centreFromMiddle;
};

TEST(DialGeometry, NumeralsLieOnTheShapesRing) {
    const double upright = 8 * 80.0 / 30; // 21.33 pixels
    const double wide = 8 * 80.0 / 26;    // 24.62 pixels
    const NumeralCase cases[] = {
        {1, 12, {0, -32}},
        {1, 3, {32, 0}},
        {1, 6, {0, 32}},
        {1, 9, {-32, 0}},
        {2, 12, {0, -32}},
        {2, 3, {upright, 0}},
        {2, 6, {0, 32}},
        {2, 9, {-upright, 0}},
        {3, 12, {0, -wide}},
        {3, 3, {32, 0}},
        {3, 6, {0, wide}},
        {3, 9, {-32, 0}},
        {1, 2, {32 * std::cos(-M_PI / 6), 32 * std::sin(-M_PI / 6)}},
        {2, 2, {upright * std::cos(-M_PI / 6), 32 * std::sin(-M_PI / 6)}},
    };
    const QSizeF text(13, 15);
    for (const NumeralCase& c : cases) {
        const QPointF topLeft = lomar::NumeralTopLeft(FrameOf(c.shape), c.numeral, text);
        const QPointF centre = topLeft + QPointF(text.width() / 2, text.height() / 2);
        ExpectNear(FromMiddle(centre), c.centreFromMiddle, 1e-9,
                   "shape " + std::to_string(c.shape) + " numeral " + std::to_string(c.numeral));
    }
    EXPECT_NEAR(upright, 21.3, 0.05);
    EXPECT_NEAR(wide, 24.6, 0.05);
}

TEST(DialGeometry, HandsAtThreeOClockAndHalfPastTwelve) {
    const DialFrame circle = FrameOf(1);
    for (const int hour : {3, 15}) {
        const auto hands = HandsAt(hour, 0, 0);
        EXPECT_EQ(hands.hourPosition, 15);
        ExpectNear(FromMiddle(circle.toPixels(HandGeometry(hands.hourAngle, 6, 15).tip)), {24, 0},
                   1e-9, "hour hand at " + std::to_string(hour));
        ExpectNear(FromMiddle(circle.toPixels(HandGeometry(hands.minuteAngle, 8, 0).tip)), {0, -32},
                   1e-9, "minute hand");
    }
    const auto half = HandsAt(12, 30, 0);
    EXPECT_EQ(half.hourPosition, 60);
    EXPECT_NEAR(std::remainder(half.hourAngle, 2 * M_PI), -M_PI / 2 + M_PI / 12, 1e-12);
    const auto hour = HandGeometry(half.hourAngle, 6, half.hourPosition);
    ExpectNear(FromMiddle(circle.toPixels(hour.tip)),
               {24 * std::sin(M_PI / 12), -24 * std::cos(M_PI / 12)}, 1e-9, "12:30 hour tip");
    // The side points follow the whole hour (straight up), the tail the exact angle.
    ExpectNear(hour.side1, {0.05, 0}, 1e-9, "side 1");
    ExpectNear(hour.side2, {-0.05, 0}, 1e-9, "side 2");
    ExpectNear(hour.tail, {-std::cos(half.hourAngle), -std::sin(half.hourAngle)}, 1e-12, "tail");
}

TEST(DialGeometry, SecondRingStandsOverTheNumerals) {
    const DialFrame circle = FrameOf(1);
    ExpectNear(FromMiddle(circle.toPixels(HandGeometry(HandsAt(9, 41, 0).secondAngle, 8, 0).tip)),
               {0, -32}, 1e-9, "second 0");
    ExpectNear(FromMiddle(circle.toPixels(HandGeometry(HandsAt(9, 41, 15).secondAngle, 8, 15).tip)),
               {32, 0}, 1e-9, "second 15");
}

TEST(DialGeometry, SidePointsTurnAQuarterFromTheWholePosition) {
    struct Case {
        int position;
        int quarterOn;
        int quarterBack;
    };
    for (const Case c : {Case{0, 15, 45}, Case{14, 29, 59}, Case{15, 30, 0}, Case{45, 60, 30},
                         Case{46, 1, 31}, Case{60, 15, 45}}) {
        const auto hand = HandGeometry(0.3, 8, c.position);
        const auto expectOn = lomar::DialAngle(c.quarterOn);
        const auto expectBack = lomar::DialAngle(c.quarterBack);
        ExpectNear(hand.side1, {0.05 * std::cos(expectOn), 0.05 * std::sin(expectOn)}, 1e-12,
                   "side 1 at " + std::to_string(c.position));
        ExpectNear(hand.side2, {0.05 * std::cos(expectBack), 0.05 * std::sin(expectBack)}, 1e-12,
                   "side 2 at " + std::to_string(c.position));
    }
}

// The colour of a pixel as 0x00BBGGRR.
platform::BgrColour At(const platform::Raster& r, int x, int y) {
    return r.pixel(x, y);
}

// The smallest rectangle holding every pixel of the colour.
QRect BoundsOf(const platform::Raster& r, platform::BgrColour colour) {
    QRect bounds;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            if (At(r, x, y) == colour) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

TEST(DialPainting, ShadedDiscLightensTowardsTheCentre) {
    platform::Raster black(QSize(80, 80), 0x000000);
    lomar::PaintDial(black, 0x000000);
    EXPECT_EQ(At(black, 40, 40), 0xF0F0F0u);
    EXPECT_EQ(At(black, 0, 0), 0x000000u);   // the corner stays the background
    EXPECT_EQ(At(black, 10, 40), 0x3C3C3Cu); // ten pixels in from the rim: lifted by 60
    EXPECT_EQ(BoundsOf(black, 0xF0F0F0), QRect(40, 40, 1, 1));
    EXPECT_EQ(BoundsOf(black, 0x060606), QRect(1, 1, 79, 79)); // disc 1, radius 39

    platform::Raster grey(QSize(80, 80), 0x404040);
    lomar::PaintDial(grey, 0x404040);
    EXPECT_EQ(At(grey, 40, 40), 0xFFFFFFu);
    EXPECT_EQ(At(grey, 38, 40), 0xFFFFFFu);

    platform::Raster bob(QSize(25, 25), 0x000000);
    lomar::PaintBob(bob, 0x000000);
    EXPECT_EQ(At(bob, 12, 12), 0xC0C0C0u);
    EXPECT_EQ(At(bob, 0, 0), 0x000000u);
    EXPECT_EQ(lomar::PaintShadedDiscs(bob, 0, 16, 12, 12), 13);
}

// At two device pixels to the pixel the same 41 discs, on four times the device pixels.
TEST(DialPainting, AtTwiceTheDevicePixelsTheSameDiscsWithFinerRims) {
    platform::Raster one(QSize(80, 80), 0x000000);
    lomar::PaintDial(one, 0x000000);
    platform::Raster two(QSize(80, 80), 0x000000, 2);
    EXPECT_EQ(lomar::PaintShadedDiscs(two, 0, 6, 40, 40), 41);
    EXPECT_EQ(two.image().size(), QSize(160, 160));
    for (const QPoint at : {QPoint(40, 40), QPoint(10, 40), QPoint(40, 70), QPoint(0, 0)}) {
        EXPECT_EQ(At(two, at.x(), at.y()), At(one, at.x(), at.y())) << at.x() << "," << at.y();
    }
    // The rim of the disc runs through pixels that are half inside it.
    int halfInside = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const QImage& image = two.image();
            const bool first = image.pixel(2 * x, 2 * y) != qRgb(0, 0, 0);
            const bool last = image.pixel(2 * x + 1, 2 * y + 1) != qRgb(0, 0, 0);
            halfInside += first != last ? 1 : 0;
        }
    }
    EXPECT_GT(halfInside, 100);
}

TEST(DialPainting, HandsAreDrawnInTheirColoursWhereTheyPoint) {
    std::array<platform::BgrColour, 8> colours{};
    colours[lomar::kHourHand] = 0x0000FF;   // red
    colours[lomar::kMinuteHand] = 0x00FF00; // green
    colours[lomar::kSecondRing] = 0xFF0000; // blue
    platform::Raster dial(QSize(80, 80), 0x000000);
    lomar::DrawHands(dial, FrameOf(1), HandsAt(3, 0, 15), colours);
    // The hour hand from one unit behind the centre to 24 pixels right of it, towards the 3.
    const QRect hour = BoundsOf(dial, 0x0000FF);
    EXPECT_NEAR(hour.left(), 36, 1);
    EXPECT_NEAR(hour.right(), 64, 1);
    EXPECT_NEAR(hour.center().y(), 40, 1);
    // The minute hand from the tail to just past the 12, 32 pixels up.
    const QRect minute = BoundsOf(dial, 0x00FF00);
    EXPECT_NEAR(minute.top(), 8, 1);
    EXPECT_NEAR(minute.bottom(), 44, 1);
    EXPECT_NEAR(minute.center().x(), 40, 1);
    // The ring, 7.2 pixels in radius, over the 3 and hollow.
    const QRect ring = BoundsOf(dial, 0xFF0000);
    EXPECT_NEAR(ring.center().x(), 72, 1);
    EXPECT_NEAR(ring.center().y(), 40, 1);
    EXPECT_NEAR(ring.width(), 15, 1);
    EXPECT_EQ(At(dial, 72, 40), 0x000000u);
}

TEST(DialPainting, ThreeAndFifteenOClockLookTheSame) {
    std::array<platform::BgrColour, 8> colours{};
    colours.fill(0xFFFFFF);
    platform::Raster three(QSize(80, 80), 0);
    platform::Raster fifteen(QSize(80, 80), 0);
    lomar::DrawHands(three, FrameOf(2), HandsAt(3, 0, 0), colours);
    lomar::DrawHands(fifteen, FrameOf(2), HandsAt(15, 0, 0), colours);
    EXPECT_EQ(three.image(), fifteen.image());
}

TEST(DialPainting, RingStaysCircularOnEllipticDials) {
    std::array<platform::BgrColour, 8> colours{};
    colours[lomar::kSecondRing] = 0xFFFFFF;
    platform::Raster dial(QSize(80, 80), 0);
    // Second 0 on the upright ellipse: the ring about (40, 8), 1.8 horizontal units = 4.8 px.
    lomar::DrawHands(dial, FrameOf(2), HandsAt(0, 0, 0), colours);
    const QRect bounds = BoundsOf(dial, 0xFFFFFF);
    EXPECT_NEAR(bounds.width(), bounds.height(), 1);
    EXPECT_NEAR(bounds.width(), 2 * 4.8 + 1, 1.5);
    EXPECT_NEAR(bounds.center().x(), 40, 1);
    EXPECT_NEAR(bounds.center().y(), 8, 1);
}

// Each second the clock moves the hands on its dial picture in place: the picture must come out
// as the background with only the new hands, and the pixels said to have changed must hold every
// pixel that did, on every shape and at two device pixels to the pixel too.
TEST(DialPainting, HandsMovedInPlaceLeaveTheBackgroundWithOnlyTheNewHands) {
    std::array<platform::BgrColour, 8> colours{};
    colours[lomar::kHourHand] = 0x0000FF;
    colours[lomar::kMinuteHand] = 0x00FF00;
    colours[lomar::kSecondRing] = 0xFF0000;
    // Seconds in turn, a minute and an hour passing, and jumps a changed clock makes.
    std::vector<QTime> times;
    for (int second = 0; second < 150; ++second) {
        times.push_back(QTime(10, 9, 0).addSecs(second));
    }
    for (const QTime time : {QTime(11, 59, 59), QTime(12, 0, 0), QTime(0, 0, 1), QTime(6, 30, 45),
                             QTime(6, 30, 44), QTime(17, 45, 30), QTime(23, 59, 59)}) {
        times.push_back(time);
    }
    for (const int shape : {1, 2, 3}) {
        for (const qreal ratio : {1.0, 2.0}) {
            const std::string where =
                "shape " + std::to_string(shape) + " ratio " + std::to_string(ratio);
            const DialFrame frame = FrameOf(shape);
            platform::Raster background(QSize(80, 80), 0x202020, ratio);
            lomar::PaintDial(background, 0x202020);
            platform::Raster dial = background;
            lomar::HandsRedraw redraw;
            for (const QTime time : times) {
                const QImage before = dial.image();
                const lomar::HandSet hands = HandsAt(time.hour(), time.minute(), time.second());
                const QRegion changed = redraw.redraw(dial, background, frame, hands, colours);

                platform::Raster fresh = background;
                lomar::DrawHands(fresh, frame, hands, colours);
                ASSERT_EQ(dial.image(), fresh.image())
                    << where << " at " << time.toString().toStdString();
                const QImage& after = dial.image();
                for (int y = 0; y < after.height(); ++y) {
                    for (int x = 0; x < after.width(); ++x) {
                        if (after.pixel(x, y) != before.pixel(x, y)) {
                            ASSERT_TRUE(changed.contains(
                                QPoint(static_cast<int>(x / ratio), static_cast<int>(y / ratio))))
                                << where << " at " << time.toString().toStdString()
                                << ": device pixel " << x << "," << y << " changed outside";
                        }
                    }
                }
            }
        }
    }
}

TEST(DialPainting, PendulumDrawsStringAndOrsTheBob) {
    platform::Raster bob(QSize(25, 25), 0x000000);
    lomar::PaintBob(bob, 0x000080);
    platform::Raster picture(QSize(80, 57), 0);
    const lomar::Pendulum start(40);
    lomar::DrawPendulum(picture, bob, 0x400000, 0x00FF00, start);
    EXPECT_EQ(At(picture, 40, 0), 0x400000u); // the pivot row stays clear
    EXPECT_EQ(At(picture, 40, 1), 0x00FF00u); // the string starts just below the pivot
    // Six pixels above the bob centre (64, 34): disc 6, 0x80 + 96 red and 96 green and blue,
    // ORed with the background's 0x40 blue.
    EXPECT_EQ(At(picture, 64, 28), 0x6060E0u);
    EXPECT_EQ(At(picture, 52, 22), 0x400000u); // the sprite's black corner leaves it alone
}

// The window keeps one picture per key on the X server: a key must stand for one picture, and the
// swing must come back to few enough keys for the server's store of them.
TEST(DialPainting, PendulumPictureKeysStandForOnePictureAndRecur) {
    platform::Raster bob(QSize(25, 25), 0x000000);
    lomar::PaintBob(bob, 0x000080);
    const auto draw = [&](const lomar::Pendulum& pendulum) {
        platform::Raster picture(QSize(80, 57), 0x400000);
        lomar::DrawPendulum(picture, bob, 0x400000, 0x00FF00, pendulum);
        return picture.image();
    };
    lomar::Pendulum pendulum(40);
    std::map<quint64, QImage> pictures;
    // An hour of swings at ten a second.
    for (int swing = 0; swing < 36000; ++swing) {
        pendulum.swing();
        const quint64 key = lomar::PendulumPictureKey(pendulum);
        const auto [kept, added] = pictures.try_emplace(key, QImage());
        if (added || swing % 97 == 0) {
            const QImage picture = draw(pendulum);
            if (added) {
                kept->second = picture;
            } else {
                ASSERT_EQ(picture, kept->second) << "swing " << swing << " key " << key;
            }
        }
    }
    EXPECT_GT(pictures.size(), 50u);
    EXPECT_LT(pictures.size(), platform::PicturePane::kMostKept);
}

} // namespace
