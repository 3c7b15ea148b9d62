// SPDX-License-Identifier: MIT
#include "platform/window_helpers.h"

#include "platform/xcb_handles.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <array>
#include <xcb/xcb.h>

namespace platform {

namespace {
// Gives windows their desktop behaviour through Qt flags, attributes and X11 properties. Several
// helpers come in a QWindow and a QWidget version, because a widget keeps flags and attributes of
// its own besides those of its native window. Those that write X11 properties use Qt's own xcb
// connection and do nothing when the platform gives none, as under Wayland. They create the native
// window through winId(), so flags are set first and properties after.
constexpr Qt::WindowFlags kGadgetFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
// The QWindow side of Qt::WA_ShowWithoutActivating: shown with a user time of 0.
constexpr const char* kShowWithoutActivating = "_q_showWithoutActivating";
// Waits for the server's answer, one round trip per name. The 0 has the atom created when no
// client has named it yet, so XCB_ATOM_NONE is what a failed request gives.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
} // namespace

void makeDesktopGadget(QWindow& window) {
    window.setFlags(kGadgetFlags);
    window.setProperty(kShowWithoutActivating, true);
    // Last, because it creates the native window, which then starts out with the flags already
    // set.
    keepOutOfTaskbar(window);
}

void keepOutOfTaskbar(QWindow& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    // The window manager reads the initial states when the window is mapped; Qt adds its own
    // (above, for the topmost band) to what the property already holds.
    const std::array states{internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                            internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Appending keeps states that are already there, such as the sticky one from
    // showOnEveryWorkspace; replacing would drop them.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id,
                        internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
}

void markAsUtilityWindow(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t utility = internAtom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
    // Replacing clears the whole list of types, so the window manager finds no other type ahead of
    // this one.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &utility);
}

void showOnEveryWorkspace(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                        internAtom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &kAllDesktops);
    const xcb_atom_t sticky = internAtom(connection, "_NET_WM_STATE_STICKY");
    // Appended, unlike the desktop number above, because the state property is a list that may
    // already hold the skip-taskbar and skip-pager states.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id,
                        internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &sticky);
}

void keepOutOfTaskbar(QWidget& window) {
    // Called for its effect: windowHandle() is null for a widget until its native window exists.
    window.winId();
    keepOutOfTaskbar(*window.windowHandle());
}

void setTopMostBand(QWindow& window, bool on) {
    window.setProperty(kShowWithoutActivating, true);
    // An unchanged flag is left alone, so a repeated call does not set the window's flags again.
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

void makeScreenCover(QWidget& window) {
    window.setWindowFlags(kGadgetFlags | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setFocusPolicy(Qt::NoFocus);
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
        // Without a native window there is nothing to hide and show again: the flag waits in the
        // widget until one is created.
        window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    }
}

// Asks the native window first, since setTopMostBand changes the flag there alone once it exists,
// and the widget's own flags then stay as they were.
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
