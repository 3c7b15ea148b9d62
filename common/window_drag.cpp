#include "common/window_drag.h"

#include <QWidget>
#include <QWindow>

namespace common {

void WindowDrag::press(QWidget& window, QPoint globalPos) {
    grabOffset_ = globalPos - window.pos();
    moveWindow_ = [&window](QPoint topLeft) { window.move(topLeft); };
}

void WindowDrag::press(QWindow& window, QPoint globalPos) {
    grabOffset_ = globalPos - window.position();
    moveWindow_ = [&window](QPoint topLeft) { window.setPosition(topLeft); };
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

QPoint KeptInsideScreen(const QRect& window, QSize screen) {
    QPoint topLeft = window.topLeft();
    if (topLeft.y() < 0) {
        topLeft.setY(0);
    }
    if (topLeft.x() < 0) {
        topLeft.setX(0);
    }
    if (topLeft.y() + window.height() > screen.height()) {
        topLeft.setY(screen.height() - window.height());
    }
    if (topLeft.x() + window.width() > screen.width()) {
        topLeft.setX(screen.width() - window.width());
    }
    return topLeft;
}

} // namespace common
