// SPDX-License-Identifier: MIT
#include "common/window_drag.h"

#include "platform/window_placement.h"

#include <QWidget>

namespace common {

void WindowDrag::press(QWidget& window, QPoint globalPos) {
    grabOffset_ = globalPos - window.pos();
    moveWindow_ = [&window](QPoint topLeft) { platform::PlaceWindow(window, topLeft); };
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
