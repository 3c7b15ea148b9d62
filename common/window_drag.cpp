// SPDX-License-Identifier: MIT
#include "common/window_drag.h"

#include "platform/window_placement.h"

#include <QWidget>

namespace common {

// Keeps the pointer's offset from the window's corner at the press and subtracts it from each
// later position. A set moveWindow_ means a drag is running. The callback here holds the window by
// reference, so the window must outlive the drag.
void WindowDrag::press(QWidget& window, QPoint globalPos) {
    press(window.pos(), globalPos,
          [&window](QPoint topLeft) { platform::PlaceWindow(window, topLeft); });
}

void WindowDrag::press(QPoint topLeft, QPoint globalPos, std::function<void(QPoint)> moveWindow) {
    grabOffset_ = globalPos - topLeft;
    moveWindow_ = std::move(moveWindow);
}

bool WindowDrag::move(QPoint globalPos) {
    if (!moveWindow_) {
        return false;
    }
    moveWindow_(globalPos - grabOffset_);
    return true;
}

bool WindowDrag::release(QPoint globalPos) {
    if (!move(globalPos)) {
        return false;
    }
    moveWindow_ = nullptr;
    return true;
}

} // namespace common
