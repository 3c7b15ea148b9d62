// SPDX-License-Identifier: MIT
#include "platform/x_quiet_signs.h"

#include "platform/xcb_handles.h"

#include <cstring>
#include <span>
#include <vector>
#include <xcb/screensaver.h>

namespace platform {

namespace {

std::vector<std::uint32_t> CardinalsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                       xcb_atom_t type) {
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32 || reply->type != type) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return {values, values + count};
}

} // namespace

XQuietSigns::XQuietSigns(xcb_connection_t* connection, xcb_window_t root, std::uint32_t ownPid)
    : connection_(connection), root_(root), ownPid_(ownPid) {}

xcb_atom_t XQuietSigns::atom(const char* name) const {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool XQuietSigns::screenLocked() const {
    return screenSaverOn() || lockerWindowOnTop();
}

bool XQuietSigns::screenSaverOn() const {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_, &xcb_screensaver_id);
    if (!extension || !extension->present) {
        return false;
    }
    const XcbReply<xcb_screensaver_query_info_reply_t> info(xcb_screensaver_query_info_reply(
        connection_, xcb_screensaver_query_info(connection_, root_), nullptr));
    return info && info->state == XCB_SCREENSAVER_STATE_ON;
}

bool XQuietSigns::lockerWindowOnTop() const {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    const XcbReply<xcb_get_geometry_reply_t> rootSize(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
    if (!tree || !rootSize) {
        return false;
    }
    const std::span children(xcb_query_tree_children(tree.get()),
                             static_cast<std::size_t>(xcb_query_tree_children_length(tree.get())));
    // The children come bottom first. Above every managed window, among the unmanaged ones of
    // other programs (a locker's own message boxes, menus), one covers the screen.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_,
                                            xcb_get_window_attributes(connection_, *it), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT || isOwn(*it)) {
            continue;
        }
        if (!attributes->override_redirect) {
            return false;
        }
        if (rootGeometry(*it).contains(QRect(0, 0, rootSize->width, rootSize->height))) {
            return true;
        }
    }
    return false;
}

bool XQuietSigns::isOwn(xcb_window_t window) const {
    const std::vector<std::uint32_t> pid =
        CardinalsOf(connection_, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return !pid.empty() && pid.front() == ownPid_;
}

bool XQuietSigns::isFullScreen(xcb_window_t window) const {
    const xcb_atom_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    const std::vector<std::uint32_t> states =
        CardinalsOf(connection_, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    return fullScreen != XCB_ATOM_NONE &&
           std::find(states.begin(), states.end(), fullScreen) != states.end();
}

bool XQuietSigns::isHidden(xcb_window_t window) const {
    const xcb_atom_t hidden = atom("_NET_WM_STATE_HIDDEN");
    const std::vector<std::uint32_t> states =
        CardinalsOf(connection_, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    if (hidden != XCB_ATOM_NONE &&
        std::find(states.begin(), states.end(), hidden) != states.end()) {
        return true;
    }
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
}

QRect XQuietSigns::rootGeometry(xcb_window_t window) const {
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    const XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!geometry || !origin) {
        return {};
    }
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

bool XQuietSigns::fullScreenOn(const QRect& monitor) const {
    const auto onMonitor = [&](xcb_window_t window) {
        return !isOwn(window) && !isHidden(window) && rootGeometry(window).intersects(monitor);
    };
    const std::vector<std::uint32_t> active =
        CardinalsOf(connection_, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!active.empty() && active.front() != XCB_WINDOW_NONE && onMonitor(active.front()) &&
        isFullScreen(active.front())) {
        return true;
    }
    const std::vector<std::uint32_t> stacking =
        CardinalsOf(connection_, root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // Bottom first: the topmost client window on the monitor decides.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (onMonitor(*it)) {
            return isFullScreen(*it) && rootGeometry(*it).contains(monitor);
        }
    }
    return false;
}

} // namespace platform
