// SPDX-License-Identifier: MIT
#include "queloclock/face/face_geometry.h"

#include "queloclock/face/ring_geometry.h"

#include <algorithm>
#include <cmath>

namespace quelo {

GripBallCentres GripBallCentresAt(const ClockSettings& s, int twipsPerPixelX, int twipsPerPixelY,
                                  QTime time) {
    const int width = BallTwips(s, twipsPerPixelX);
    const int height = BallTwips(s, twipsPerPixelY);
    // Each ball is placed by its top-left corner, as the face places it.
    const auto centreOf = [&](QPoint topLeft) {
        return QPoint(RoundHalfEven(topLeft.x() + width / 2.0),
                      RoundHalfEven(topLeft.y() + height / 2.0));
    };
    GripBallCentres centres;
    for (int k = 1; k <= 12; ++k) {
        centres.numerals[static_cast<std::size_t>(k - 1)] =
            centreOf(NumeralTopLeftTwips(s, k, twipsPerPixelX, twipsPerPixelY));
    }
    const double angle = HandAnglesAt(time.hour(), time.minute(), time.second()).hour;
    const double radius = HandRadiiOf(s, twipsPerPixelX, twipsPerPixelY).hour;
    centres.hourBall = centreOf(BallTopLeftTwips(s, PolarOffset(angle, radius), width, height));
    return centres;
}

QRect ClockBoundsTwips(const ClockSettings& s, int twipsPerPixelX, int twipsPerPixelY) {
    const QSize ball(BallTwips(s, twipsPerPixelX), BallTwips(s, twipsPerPixelY));
    QRect bounds;
    for (int k = 1; k <= 12; ++k) {
        bounds |= QRect(NumeralTopLeftTwips(s, k, twipsPerPixelX, twipsPerPixelY), ball);
    }
    // A hand ball's centre lies within its radius of the clock centre, rounded down to the twip,
    // and its corner a rounded half of the ball from there.
    const HandRadii radii = HandRadiiOf(s, twipsPerPixelX, twipsPerPixelY);
    const int reach =
        static_cast<int>(std::ceil(
            std::max({std::abs(radii.hour), std::abs(radii.minute), std::abs(radii.second)}))) +
        1;
    const QPoint from(s.FormX - reach - (ball.width() + 1) / 2,
                      s.FormY - reach - (ball.height() + 1) / 2);
    bounds |= QRect(from, QSize(2 * reach + ball.width() + 1, 2 * reach + ball.height() + 1));
    return bounds;
}

QPoint ShiftIntoArea(const QRect& clock, const QRect& area) {
    // Along one axis: the clock's start and length, the area's start and length.
    const auto along = [](int start, int length, int areaStart, int areaLength) {
        if (length > areaLength || start < areaStart) {
            return areaStart - start;
        }
        return std::min(0, areaStart + areaLength - (start + length));
    };
    return {along(clock.x(), clock.width(), area.x(), area.width()),
            along(clock.y(), clock.height(), area.y(), area.height())};
}

} // namespace quelo
