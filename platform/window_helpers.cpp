#include "platform/window_helpers.h"

#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
constexpr Qt::WindowFlags kGadgetFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
// The QWindow side of Qt::WA_ShowWithoutActivating: shown with a user time of 0.
constexpr const char* kShowWithoutActivating = "_q_showWithoutActivating";
} // namespace

void makeDesktopGadget(QWindow& window) {
    window.setFlags(kGadgetFlags);
    window.setProperty(kShowWithoutActivating, true);
}

void setTopMostBand(QWindow& window, bool on) {
    window.setProperty(kShowWithoutActivating, true);
    if (window.flags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        window.setFlag(Qt::WindowStaysOnTopHint, on);
    }
}

void showWithoutActivating(QWindow& window) {
    window.setProperty(kShowWithoutActivating, true);
    window.show();
    window.raise();
}

void setEllipticShape(QWindow& window, QSize size) {
    window.setMask(QRegion(0, 0, size.width(), size.height(), QRegion::Ellipse));
}

void makeDesktopGadget(QWidget& window) {
    window.setWindowFlags(kGadgetFlags);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setFocusPolicy(Qt::NoFocus);
}

void setTopMostBand(QWidget& window, bool on) {
    if (isInTopMostBand(window) == on) {
        return;
    }
    // QWidget::setWindowFlags would hide and re-show the window; the native window's flags can
    // change in place, which on X11 only updates its _NET_WM_STATE.
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    if (QWindow* native = window.windowHandle()) {
        setTopMostBand(*native, on);
    } else {
        window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    }
}

bool isInTopMostBand(const QWidget& window) {
    if (const QWindow* native = window.windowHandle()) {
        return native->flags().testFlag(Qt::WindowStaysOnTopHint);
    }
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void showWithoutActivating(QWidget& window) {
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    window.raise();
}

void setEllipticShape(QWidget& window, QSize size) {
    window.setMask(QRegion(0, 0, size.width(), size.height(), QRegion::Ellipse));
}

} // namespace platform
