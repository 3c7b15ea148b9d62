// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <span>

namespace common {

// Places on a desktop of one or more monitors. A monitor is a rectangle in one coordinate space
// shared by all of them (pixels or twips); the first one given is the primary monitor.

// The top-left corner that keeps a window of the given place inside one screen, tested in the
// order top, left, bottom, right: a window larger than the screen ends flush with its right and
// bottom edges.
QPoint KeptInsideScreen(const QRect& window, const QRect& screen);

// The top-left corner nearest to the window's own at which it lies wholly on the monitors,
// which may span several of them; a window that already does stays. Where no place can hold
// it, the nearest of the places KeptInsideScreen gives.
QPoint KeptOnMonitors(const QRect& window, std::span<const QRect> monitors);

// True when some part of the area lies on a monitor.
bool ReachesMonitor(const QRect& area, std::span<const QRect> monitors);

// True when a person can see a clock of balls and take hold of it: its hour ball (which opens
// its menu) and most of its numerals (by which it is dragged) stand on the monitors. A ball
// stands on them when its centre lies on one.
bool BallClockReachable(QPoint hourBallCentre, std::span<const QPoint> numeralCentres,
                        std::span<const QRect> monitors);

// The monitor that holds the point; where none does, the nearest one. An empty rectangle when
// there are no monitors.
QRect MonitorHolding(QPoint point, std::span<const QRect> monitors);

// The smallest rectangle round all the monitors.
QRect MonitorsBounds(std::span<const QRect> monitors);

} // namespace common
