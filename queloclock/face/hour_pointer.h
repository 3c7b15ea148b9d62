// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>

namespace quelo {

// The mouse pointer over the hour ball: an arrow with a small shaded ball beside its tail, so
// that the ball that opens the menu stands out from the others. A 32 x 32 picture with alpha.
QImage HourBallPointer();
// The pointer's hot spot: the arrow's tip.
inline constexpr QPoint kHourBallPointerHotSpot{1, 1};

} // namespace quelo
