// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/clock_settings.h"

#include <QPoint>
#include <QTime>
#include <array>

namespace quelo {

// Where the balls a person takes the clock by stand, as their centres in twips: the hour ball at
// the given time of day and the twelve numerals (element 0 for numeral 1).
struct GripBallCentres {
    QPoint hourBall;
    std::array<QPoint, 12> numerals;
};

GripBallCentres GripBallCentresAt(const ClockSettings& settings, int twipsPerPixelX,
                                  int twipsPerPixelY, QTime time);

} // namespace quelo
