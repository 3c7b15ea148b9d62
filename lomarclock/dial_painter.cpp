// SPDX-License-Identifier: MIT
#include "lomarclock/dial_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lomar {

namespace {

// The pixels whose integer positions lie within the radius plus half a pixel of the centre: round
// discs without one-pixel spikes at their four extremes, and a single pixel for radius 0.
void FillDisc(QImage& image, double cx, double cy, double radius, QRgb colour) {
    // This is (radius + 0.5) squared without its 0.25, which makes no difference for a whole
    // radius and whole pixel offsets. Radius 2 gives 6: the offset (1, 2), squared 5, is inside,
    // so the top row is three pixels wide.
    const double reach = radius * radius + radius;
    const int top = std::max(0, static_cast<int>(std::ceil(cy - radius - 0.5)));
    const int bottom =
        std::min(image.height() - 1, static_cast<int>(std::floor(cy + radius + 0.5)));
    for (int y = top; y <= bottom; ++y) {
        const double dy = y - cy;
        // The row range reaches half a pixel beyond the radius, slightly more than reach allows;
        // such a row is skipped before it leads to the square root of a negative number.
        if (dy * dy > reach) {
            continue;
        }
        const double halfWidth = std::sqrt(reach - dy * dy);
        const int left = std::max(0, static_cast<int>(std::ceil(cx - halfWidth)));
        const int right = std::min(image.width() - 1, static_cast<int>(std::floor(cx + halfWidth)));
        // Pixels are written as whole 32-bit values, so the image must have a 32-bit format.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = left; x <= right; ++x) {
            line[x] = colour;
        }
    }
}

// Halves go to the even neighbour: 29 gives 14, 31 gives 16.
int RoundedHalf(int extent) {
    return static_cast<int>(std::nearbyint(extent / 2.0));
}

QPen HairlinePen(platform::BgrColour colour) {
    QPen pen(platform::toQColor(colour));
    pen.setWidth(1);
    pen.setCosmetic(true);
    return pen;
}

// One hand in the dial's coordinates: a slim kite of four lines from one unit behind the centre to
// the tip, or with ring set only a circle about the tip. Returns the pixels it may have touched:
// the bounds of its points and one pixel more round them, where a hairline may reach.
QRect DrawHandWith(QPainter& painter, const DialFrame& frame, bool ring, double angle,
                   double length, int position, platform::BgrColour colour) {
    const HandOutline hand = HandGeometry(angle, length, position);
    painter.setPen(HairlinePen(colour));
    const QPoint tip = frame.toDevice(hand.tip);
    if (ring) {
        // Circular on the screen: the radius in pixels is that of the horizontal axis.
        const double radius = kRingRadius * frame.pixelsPerUnitX();
        painter.drawEllipse(QPointF(tip), radius, radius);
        return QRectF(QPointF(tip) - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius))
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    }
    const QPoint side1 = frame.toDevice(hand.side1);
    const QPoint side2 = frame.toDevice(hand.side2);
    const QPoint tail = frame.toDevice(hand.tail);
    const QLine lines[] = {{side1, tip}, {side2, tip}, {tail, side1}, {tail, side2}};
    painter.drawLines(lines, 4);
    const auto [left, right] = std::minmax({tip.x(), side1.x(), side2.x(), tail.x()});
    const auto [top, bottom] = std::minmax({tip.y(), side1.y(), side2.y(), tail.y()});
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1);
}

} // namespace

int PaintShadedDiscs(platform::Raster& picture, platform::BgrColour base, int step, double cx,
                     double cy) {
    int discs = 0;
    // The largest disc comes first and each smaller one covers its middle, leaving a ring one
    // pixel wide. With cx = cy = 40 the radii run from 40 to 0, 41 discs, and a step of 6 lifts
    // the last by 240.
    for (int i = 0; i < 64 && !(cy < i) && !(cx < i); ++i) {
        const int lift = step * i;
        const QRgb colour = qRgb(std::min(255, platform::redOf(base) + lift),
                                 std::min(255, platform::greenOf(base) + lift),
                                 std::min(255, platform::blueOf(base) + lift));
        // On a picture of more device pixels than pixels the same disc, with a finer rim.
        const qreal ratio = picture.ratio();
        FillDisc(picture.image(), cx * ratio, cy * ratio, (cy - i) * ratio, colour);
        ++discs;
    }
    return discs;
}

void PaintDial(platform::Raster& dial, platform::BgrColour base) {
    PaintShadedDiscs(dial, base, 6, RoundedHalf(dial.width()), RoundedHalf(dial.height()));
}

// With a step of 16 a black base is clamped to white from disc 16 on: 16 * 16 = 256.
void PaintBob(platform::Raster& ball, platform::BgrColour base) {
    PaintShadedDiscs(ball, base, 16, RoundedHalf(ball.width()), RoundedHalf(ball.height()));
}

void DrawDialNumerals(platform::Raster& dial, const DialFrame& frame, platform::BgrColour colour,
                      const QFont& font) {
    const QFontMetricsF metrics(font);
    QPainter painter(&dial.image());
    painter.setFont(font);
    painter.setPen(platform::toQColor(colour));
    for (int k = 1; k <= 12; ++k) {
        const QString text = QString::number(k);
        const QPoint topLeft = RoundToPixel(
            NumeralTopLeft(frame, k, {metrics.horizontalAdvance(text), metrics.height()}));
        // drawText places the baseline, not the top, hence the added ascent.
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    }
}

QRegion DrawHands(platform::Raster& dial, const DialFrame& frame, const HandSet& hands,
                  const std::array<platform::BgrColour, 8>& colours) {
    // One painter for the three: beginning a painter costs more than a hand.
    QPainter painter(&dial.image());
    painter.setBrush(Qt::NoBrush);
    QRegion drawn;
    drawn += DrawHandWith(painter, frame, false, hands.hourAngle, kHourHandLength,
                          hands.hourPosition, colours[kHourHand]);
    drawn += DrawHandWith(painter, frame, false, hands.minuteAngle, kMinuteHandLength,
                          hands.minutePosition, colours[kMinuteHand]);
    drawn += DrawHandWith(painter, frame, true, hands.secondAngle, kMinuteHandLength,
                          hands.secondPosition, colours[kSecondRing]);
    return drawn & QRect(QPoint(0, 0), dial.size());
}

QRegion HandsRedraw::redraw(platform::Raster& dial, const platform::Raster& background,
                            const DialFrame& frame, const HandSet& hands,
                            const std::array<platform::BgrColour, 8>& colours) {
    for (const QRect& area : drawn_) {
        dial.copyFrom(background, area.topLeft(), area.size(), area.topLeft());
    }
    const QRegion drawn = DrawHands(dial, frame, hands, colours);
    const QRegion changed = drawn_ | drawn;
    drawn_ = drawn;
    return changed;
}

void DrawPendulum(platform::Raster& picture, const platform::Raster& bobSprite,
                  platform::BgrColour back, platform::BgrColour string, const Pendulum& pendulum) {
    picture.fill(back);
    {
        // The painter lives in its own block so that it has ended before orFrom works on the same
        // picture.
        QPainter painter(&picture.image());
        painter.setPen(HairlinePen(string));
        painter.drawLine(RoundToPixel(pendulum.pivot() + QPointF(0, 1)),
                         RoundToPixel(pendulum.bob()));
    }
    // Black sprite pixels leave the picture as it is, so the black surround of the bob needs no
    // mask.
    picture.orFrom(bobSprite, {0, 0}, {Pendulum::kBobSize, Pendulum::kBobSize},
                   pendulum.bobSpriteTopLeft());
}

quint64 PendulumPictureKey(const Pendulum& pendulum) {
    const QPoint stringEnd = RoundToPixel(pendulum.bob());
    const QPoint sprite = pendulum.bobSpriteTopLeft();
    // Through quint16 a negative coordinate stays within its 16 bits: -1 becomes 0xFFFF rather
    // than setting the fields above it.
    const auto field = [](int value) { return static_cast<quint64>(static_cast<quint16>(value)); };
    return field(stringEnd.x()) << 48 | field(stringEnd.y()) << 32 | field(sprite.x()) << 16 |
           field(sprite.y());
}

} // namespace lomar
