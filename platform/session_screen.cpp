// SPDX-License-Identifier: MIT
#include "platform/session_screen.h"

namespace platform {

namespace {
QRect Spanned(const std::vector<QRect>& monitors) {
    QRect span;
    for (const QRect& monitor : monitors) {
        span |= monitor;
    }
    return span;
}
} // namespace

SessionScreenInfo::SessionScreenInfo() : wayland_(IsWaylandSession()) {}

SessionScreenInfo::~SessionScreenInfo() = default;

DesktopScreenshots& SessionScreenInfo::desktopScreenshots() const {
    if (!desktop_) {
        desktop_ = std::make_unique<DesktopScreenshots>(IsKdeSession());
    }
    return *desktop_;
}

void SessionScreenInfo::preparePhotographs() {
    if (wayland_) {
        desktopScreenshots().prepare();
    }
}

BasicTask<QImage> SessionScreenInfo::snapshot(QRect rect) const {
    if (rect.isEmpty()) {
        co_return QImage();
    }
    if (!wayland_) {
        co_return screen_.grab(rect);
    }
    // A desktop that shows nothing but black has failed to draw itself: X's own black
    // desktop is a true picture.
    QImage shot =
        co_await desktopScreenshots().take(rect, Spanned(monitorsPx()), kPhotographDeadline);
    if (IsAllBlack(shot)) {
        co_return QImage();
    }
    co_return shot;
}

} // namespace platform
