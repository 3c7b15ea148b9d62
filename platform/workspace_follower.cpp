// SPDX-License-Identifier: MIT
#include "platform/workspace_follower.h"

#include "platform/xcb_handles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <optional>
#include <xcb/xcb.h>

namespace platform {

namespace {

xcb_connection_t* QtConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QByteArray AtomName(xcb_connection_t* c, xcb_atom_t atom) {
    const XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply) {
        return {};
    }
    return QByteArray(xcb_get_atom_name_name(reply.get()),
                      xcb_get_atom_name_name_length(reply.get()));
}

// The names in the root window's _NET_SUPPORTED.
QByteArrayList SupportedHints(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t supported = InternAtom(c, "_NET_SUPPORTED");
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    QByteArrayList names;
    if (!reply || reply->format != 32) {
        return names;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        names.append(AtomName(c, atoms[i]));
    }
    return names;
}

std::optional<quint32> CurrentDesktop(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) {
        return std::nullopt;
    }
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

} // namespace

bool MustFollowWorkspaces(const QByteArrayList& supportedHints) {
    const auto has = [&](const char* hint) { return supportedHints.contains(QByteArray(hint)); };
    return has("_NET_CURRENT_DESKTOP") && has("_NET_WM_DESKTOP") && !has("_NET_WM_STATE_STICKY");
}

WorkspaceFollower::WorkspaceFollower(QWidget& window) : QObject(&window), window_(window) {
    xcb_connection_t* c = QtConnection();
    if (!c) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || !MustFollowWorkspaces(SupportedHints(c, screen->root))) {
        return;
    }
    root_ = screen->root;
    currentDesktopAtom_ = InternAtom(c, "_NET_CURRENT_DESKTOP");
    // The root's property changes, added to what the toolkit already asks of it.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr));
    if (!attributes) {
        return;
    }
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    following_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WorkspaceFollower::~WorkspaceFollower() {
    if (following_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool WorkspaceFollower::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == root_ && change->atom == currentDesktopAtom_) {
            followShownWorkspace();
        }
    }
    return false;
}

void WorkspaceFollower::followShownWorkspace() {
    xcb_connection_t* c = QtConnection();
    if (!c || !window_.isVisible()) {
        return;
    }
    const std::optional<quint32> desktop = CurrentDesktop(c, root_, currentDesktopAtom_);
    if (!desktop) {
        return;
    }
    // The request a pager makes to move a window to another workspace.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = static_cast<xcb_window_t>(window_.winId());
    request.type = InternAtom(c, "_NET_WM_DESKTOP");
    request.data.data32[0] = *desktop;
    request.data.data32[1] = 2;
    xcb_send_event(c, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
}

} // namespace platform
