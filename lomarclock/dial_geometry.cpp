// SPDX-License-Identifier: MIT
#include "lomarclock/dial_geometry.h"

#include <cmath>

namespace lomar {

namespace {

QPointF Polar(double angle, double radius) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

} // namespace

QPoint RoundToPixel(QPointF point) {
    return {static_cast<int>(std::nearbyint(point.x())),
            static_cast<int>(std::nearbyint(point.y()))};
}

QPoint DialFrame::toDevice(QPointF dialPoint) const {
    return RoundToPixel(toPixels(dialPoint));
}

// The scale's elements 1 to 4 stretch the left, top, right and bottom; all at 1 on 80 pixels give
// 80 / 20 = 4 pixels per unit.
DialFrame::DialFrame(QSizeF pixels, const ScaleFactors& scale)
    : pixels_(pixels), left_(-10 * scale[1]), top_(-10 * scale[2]), right_(10 * scale[3]),
      bottom_(10 * scale[4]) {}

QTransform DialFrame::transform() const {
    QTransform t;
    // Qt applies the later call first: a point is shifted, then scaled, so at 4 pixels per unit 0
    // becomes (0 + 10) * 4 = 40.
    t.scale(pixelsPerUnitX(), pixelsPerUnitY());
    t.translate(-left_, -top_);
    return t;
}

QPointF NumeralTopLeft(const DialFrame& frame, int k, QSizeF textPx) {
    const double theta = kFullTurn * (5 * k) / 60 - kQuarterTurn;
    const double textWidth = textPx.width() / frame.pixelsPerUnitX();
    const double textHeight = textPx.height() / frame.pixelsPerUnitY();
    return frame.toPixels(
        {8 * std::cos(theta) - textWidth / 2, 8 * std::sin(theta) - textHeight / 2});
}

HandOutline HandGeometry(double angle, double length, int position) {
    // A quarter turn on and back, wrapped into 0 to 60: position 50 gives 5 and 35, position 10
    // gives 25 and 55.
    const int quarterOn = position < 46 ? position + 15 : position - 45;
    const int quarterBack = position >= 15 ? position - 15 : position + 45;
    return {Polar(angle, length), Polar(DialAngle(quarterOn), 0.05),
            Polar(DialAngle(quarterBack), 0.05), Polar(angle, -1)};
}

HandSet HandsAt(int hour, int minute, int second) {
    HandSet h;
    // The tip creeps with the minutes while hourPosition keeps to the whole hour: 15:30 is 15.5 /
    // 12 turns, which sin and cos need not have wrapped, and position 15.
    h.hourAngle = kFullTurn * (hour + minute / 60.0) / 12 - kQuarterTurn;
    h.minuteAngle = kFullTurn * (minute + second / 60.0) / 60 - kQuarterTurn;
    h.secondAngle = kFullTurn * second / 60 - kQuarterTurn;
    h.hourPosition = (hour > 12 ? hour - 12 : hour) * 5;
    h.minutePosition = minute;
    h.secondPosition = second;
    return h;
}

} // namespace lomar
