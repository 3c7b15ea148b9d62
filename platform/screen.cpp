// SPDX-License-Identifier: MIT
#include "platform/screen.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace platform {

namespace {
// The stored places and sizes are made for 96 pixels to the inch. Qt already scales a desktop
// set above that (device pixels per pixel), and one set below it (Xft.dpi 75, say) must neither
// squash the clocks nor move a stored place: a pixel is always 15 twips.
constexpr int kTwipsPerPixel = 15;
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
    // The primary goes first because primaryPx takes the front; the loop skips it so that it is
    // not listed twice.
    std::vector<QRect> monitors{primary->geometry()};
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            monitors.push_back(screen->geometry());
        }
    }
    return monitors;
}

int QtScreenInfo::twipsPerPixelX() const {
    return kTwipsPerPixel;
}

int QtScreenInfo::twipsPerPixelY() const {
    return kTwipsPerPixel;
}

namespace {
QScreen* ScreenHolding(const QRect& area) {
    // A centre that lies on no monitor, as in a gap between two, falls to the primary; null
    // remains only when there is no screen.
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
