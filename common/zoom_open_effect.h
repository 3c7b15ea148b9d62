// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <chrono>
#include <functional>

class QWidget;

namespace common {

// The opening animation of a dialog: rectangles growing from the middle of the window's place to
// its full size, filled with the window's background colour and outlined in black, shown on the
// screen just before the window itself appears.
inline constexpr int kZoomSteps = 200;
// How long each rectangle stands; the whole animation takes about kZoomSteps of them.
inline constexpr std::chrono::microseconds kZoomFrameInterval{500};

// Rectangle `step` (1 to kZoomSteps) of the animation over a window at `window` (screen pixels):
// its size is step / kZoomSteps of the window's, rounded to the nearest pixel with halves to the
// even neighbour, and its middle that of the window, rounded the same way.
QRect ZoomRectangle(const QRect& window, int step);

// Plays the animation over the place the window will take (its frame geometry; the window is not
// yet shown) from the main loop and returns at once; at its end `showWindow` runs, unless the
// window has gone meanwhile. The last rectangle stays until the window has been shown.
void ZoomOpenEffect(QWidget& window, std::function<void()> showWindow);

} // namespace common
