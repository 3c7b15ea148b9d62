// SPDX-License-Identifier: MIT
#pragma once

#include "common/dial.h"
#include "queloclock/clock_settings.h"

#include <QPoint>
#include <cmath>

namespace quelo {

using common::DialAngle;
using common::kFullTurn;
using common::kQuarterTurn;
using common::RoundHalfEven;

// floor(cos(angle) * r), floor(sin(angle) * r).
inline QPoint PolarOffset(double angle, double radius) {
    return {static_cast<int>(std::floor(std::cos(angle) * radius)),
            static_cast<int>(std::floor(std::sin(angle) * radius))};
}

// A ball's size in twips on a screen of the given twips per pixel.
inline int BallTwips(const ClockSettings& s, int twipsPerPixel) {
    return s.Ball_Size * twipsPerPixel;
}

// The top-left corner, in twips, of a ball whose centre lies at the given offset from the clock
// centre.
inline QPoint BallTopLeftTwips(const ClockSettings& s, QPoint offset, int ballWidthTwips,
                               int ballHeightTwips) {
    return {RoundHalfEven(s.FormX + offset.x() - ballWidthTwips / 2.0),
            RoundHalfEven(s.FormY + offset.y() - ballHeightTwips / 2.0)};
}

// Where numeral k (1 to 12) stands on the ring, top-left in twips.
inline QPoint NumeralTopLeftTwips(const ClockSettings& s, int k, int twipsPerPixelX,
                                  int twipsPerPixelY) {
    const double angle = kFullTurn * (k * 5) / 60 - kQuarterTurn;
    return BallTopLeftTwips(s, PolarOffset(angle, s.Hankei), BallTwips(s, twipsPerPixelX),
                            BallTwips(s, twipsPerPixelY));
}

// The distances of the hand balls' centres from the clock centre, in twips (single precision).
struct HandRadii {
    float hour;
    float minute;
    float second;
};

inline HandRadii HandRadiiOf(const ClockSettings& s, int twipsPerPixelX, int twipsPerPixelY) {
    const float numeralHalf = static_cast<float>(BallTwips(s, twipsPerPixelY)) / 2.0f;
    const float handHalf = static_cast<float>(BallTwips(s, twipsPerPixelX)) / 2.0f;
    const auto ring = static_cast<float>(s.Hankei);
    return {ring - numeralHalf - handHalf, ring + numeralHalf + handHalf, ring};
}

// The angles of the three hands at h:m:s (h 0 to 23).
struct HandAngles {
    double hour;
    double minute;
    double second;
};

inline HandAngles HandAnglesAt(int h, int m, int s) {
    return {kFullTurn * (h + m / 60.0) / 12 - kQuarterTurn,
            kFullTurn * (m + s / 60.0) / 60 - kQuarterTurn, kFullTurn * s / 60 - kQuarterTurn};
}

} // namespace quelo
