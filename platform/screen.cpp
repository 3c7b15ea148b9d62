// SPDX-License-Identifier: MIT
#include "platform/screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace platform {

namespace {
constexpr double kTwipsPerInch = 1440.0;

int twipsPerPixel(double dotsPerInch) {
    if (!(dotsPerInch > 0.0)) {
        return 15;
    }
    return std::max(1, static_cast<int>(std::lround(kTwipsPerInch / dotsPerInch)));
}
} // namespace

std::vector<QRect> ScreenInfo::monitorsTwips() const {
    std::vector<QRect> monitors = monitorsPx();
    for (QRect& monitor : monitors) {
        monitor = toTwips(monitor);
    }
    return monitors;
}

std::vector<QRect> QtScreenInfo::monitorsPx() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        return {QRect(0, 0, 1024, 768)};
    }
    std::vector<QRect> monitors{primary->geometry()};
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            monitors.push_back(screen->geometry());
        }
    }
    return monitors;
}

int QtScreenInfo::twipsPerPixelX() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchX() : 96.0);
}

int QtScreenInfo::twipsPerPixelY() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchY() : 96.0);
}

namespace {
QScreen* ScreenHolding(const QRect& area) {
    QScreen* screen = QGuiApplication::screenAt(area.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

qreal QtScreenInfo::devicePixelRatio(const QRect& areaPx) const {
    const QScreen* screen = ScreenHolding(areaPx);
    return screen ? screen->devicePixelRatio() : 1;
}

BasicTask<QImage> QtScreenInfo::snapshot(QRect rect) const {
    co_return grab(rect);
}

QImage QtScreenInfo::grab(const QRect& rect) const {
    QScreen* screen = ScreenHolding(rect);
    if (!screen || rect.isEmpty()) {
        return {};
    }
    // Counted from the monitor's own corner, which keeps its place in device pixels while the
    // monitor is scaled from there.
    const QPoint within = rect.topLeft() - screen->geometry().topLeft();
    const QImage shot =
        screen->grabWindow(0, within.x(), within.y(), rect.width(), rect.height()).toImage();
    if (shot.isNull()) {
        return {};
    }
    QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    rgb.setDevicePixelRatio(shot.devicePixelRatio());
    return rgb;
}

BasicTask<QImage> FixedScreenInfo::snapshot(QRect rect) const {
    if (rect.isEmpty()) {
        co_return QImage();
    }
    QImage white(rect.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    co_return white;
}

} // namespace platform
