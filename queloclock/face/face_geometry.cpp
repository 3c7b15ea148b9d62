// SPDX-License-Identifier: MIT
#include "queloclock/face/face_geometry.h"

#include "queloclock/face/ring_geometry.h"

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

} // namespace quelo
