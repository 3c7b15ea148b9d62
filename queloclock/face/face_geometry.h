// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/clock_settings.h"

#include <QPoint>
#include <QRect>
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

// The clock as a whole round (FormX, FormY), in twips: its twelve numerals and every place its hand
// balls reach in a turn.
QRect ClockBoundsTwips(const ClockSettings& settings, int twipsPerPixelX, int twipsPerPixelY);

// How far, in twips, the clock is to be moved as one piece to lie wholly in the area (twips): not
// at all where it does; to its nearest edges where it does not. A clock larger than the area
// keeps its top or left edge in it.
QPoint ShiftIntoArea(const QRect& clockTwips, const QRect& areaTwips);

} // namespace quelo
