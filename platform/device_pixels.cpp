// SPDX-License-Identifier: MIT
#include "platform/device_pixels.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace platform {

QPoint ToDevicePixels(QPoint logical) {
    const QScreen* screen = QGuiApplication::screenAt(logical);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    if (ratio == 1) {
        return logical;
    }
    const QPoint corner = screen->geometry().topLeft();
    return corner + ((logical - corner) * ratio);
}

QPoint ToLogicalPixels(QPoint device) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect logical = screen->geometry();
        const QRect native(logical.topLeft(), logical.size() * ratio);
        if (native.contains(device)) {
            return ratio == 1 ? device : logical.topLeft() + ((device - logical.topLeft()) / ratio);
        }
    }
    return device;
}

} // namespace platform
