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

QSize QtScreenInfo::sizePx() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

int QtScreenInfo::twipsPerPixelX() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchX() : 96.0);
}

int QtScreenInfo::twipsPerPixelY() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return twipsPerPixel(screen ? screen->logicalDotsPerInchY() : 96.0);
}

QImage QtScreenInfo::snapshot(const QRect& rect) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || rect.isEmpty()) {
        return {};
    }
    const QImage shot =
        screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    return shot.isNull() ? QImage() : shot.convertToFormat(QImage::Format_RGB32);
}

QImage FixedScreenInfo::snapshot(const QRect& rect) const {
    if (rect.isEmpty()) {
        return {};
    }
    QImage white(rect.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

} // namespace platform
