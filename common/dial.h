// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace common {

// The two angle constants of the 60-step dial, a hair below 2 pi and pi / 2, used exactly as
// written: offsets that come out a hair below zero are rounded down by them.
inline constexpr double kFullTurn = 6.28318530717958;
inline constexpr double kQuarterTurn = 1.570796326794895;

// The angle of position d on the 60-step dial: 0 is straight up, angles grow clockwise.
inline double DialAngle(double position) {
    return kFullTurn * position / 60 - kQuarterTurn;
}

// Nearest whole number, halves to the even neighbour: how values reach 16-bit fields and
// drawing calls.
inline int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace common
