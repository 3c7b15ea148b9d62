// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/clock_settings.h"

namespace quelo {

// The one numbering of the fifteen balls, which is also the stage's numbering of its sprites:
// 1 to 12 the numerals, then the hour, minute and second ball.
inline constexpr int kNumeralCount = 12;
inline constexpr int kHourBallNumber = 13;
inline constexpr int kMinuteBallNumber = 14;
inline constexpr int kSecondBallNumber = 15;
inline constexpr int kBallCount = 15;

// The ball number of a hand kind (kHourBall, kMinuteBall or kSecondBall).
constexpr int HandBallNumber(int kind) {
    return kHourBallNumber + kind - kHourBall;
}

static_assert(HandBallNumber(kSecondBall) == kSecondBallNumber);

} // namespace quelo
