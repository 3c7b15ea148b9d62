// SPDX-License-Identifier: MIT
#include "platform/xcb_stacking.h"

#include "platform/xcb_handles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

namespace platform {

namespace {

// The top-level window holding each listed client: the client itself or a frame around it.
std::map<xcb_window_t, xcb_window_t> TopLevelsOfClients(xcb_connection_t* c, xcb_window_t root,
                                                        const std::vector<xcb_window_t>& clients) {
    constexpr int kMostFrameLevels = 4;
    std::map<xcb_window_t, xcb_window_t> topLevelOf;             // client → top level
    std::vector<std::pair<xcb_window_t, xcb_window_t>> climbing; // client, window reached
    for (const xcb_window_t client : clients) {
        climbing.emplace_back(client, client);
    }
    for (int level = 0; level < kMostFrameLevels && !climbing.empty(); ++level) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(climbing.size());
        for (const auto& entry : climbing) {
            cookies.push_back(xcb_query_tree(c, entry.second));
        }
        std::vector<std::pair<xcb_window_t, xcb_window_t>> higher;
        for (std::size_t i = 0; i < climbing.size(); ++i) {
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookies[i], nullptr));
            if (!tree) {
                continue; // gone meanwhile
            }
            if (tree->parent == root) {
                topLevelOf[climbing[i].first] = climbing[i].second;
            } else {
                higher.emplace_back(climbing[i].first, tree->parent);
            }
        }
        climbing = std::move(higher);
    }
    return topLevelOf;
}

bool IsDesktopType(xcb_ewmh_connection_t& ewmh, xcb_get_property_cookie_t cookie) {
    xcb_ewmh_get_atoms_reply_t types{};
    if (!xcb_ewmh_get_wm_window_type_reply(&ewmh, cookie, &types, nullptr)) {
        return false;
    }
    const bool desktop =
        std::find(types.atoms, types.atoms + types.atoms_len, ewmh._NET_WM_WINDOW_TYPE_DESKTOP) !=
        types.atoms + types.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&types);
    return desktop;
}

} // namespace

ScreenStacking ReadStacking(xcb_ewmh_connection_t& ewmh, xcb_window_t root, uint32_t ownPid,
                            const std::function<bool(xcb_window_t)>& isBall) {
    xcb_connection_t* c = ewmh.connection;
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(c, root);
    const xcb_get_property_cookie_t clientsCookie =
        xcb_get_property(c, 0, root, ewmh._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 0, UINT32_MAX);
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
    std::vector<xcb_window_t> clients;
    xcb_ewmh_get_windows_reply_t listed{};
    if (xcb_ewmh_get_windows_reply(&ewmh, clientsCookie, &listed, nullptr)) {
        clients.assign(listed.windows, listed.windows + listed.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&listed);
    }
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const auto count = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()));
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies(count);
    for (std::size_t i = 0; i < count; ++i) {
        attributeCookies[i] = xcb_get_window_attributes(c, children[i]);
    }
    std::erase_if(clients, isBall);
    std::vector<xcb_get_property_cookie_t> typeCookies;
    std::vector<xcb_get_property_cookie_t> pidCookies;
    typeCookies.reserve(clients.size());
    pidCookies.reserve(clients.size());
    for (const xcb_window_t client : clients) {
        typeCookies.push_back(xcb_ewmh_get_wm_window_type(&ewmh, client));
        pidCookies.push_back(xcb_ewmh_get_wm_pid(&ewmh, client));
    }
    const auto topLevels = TopLevelsOfClients(c, root, clients);
    std::map<xcb_window_t, std::pair<xcb_window_t, StackedKind>> held; // top level → client
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const bool desktop = IsDesktopType(ewmh, typeCookies[i]);
        uint32_t pid = 0;
        const bool own =
            xcb_ewmh_get_wm_pid_reply(&ewmh, pidCookies[i], &pid, nullptr) && pid == ownPid;
        const auto top = topLevels.find(clients[i]);
        if (top != topLevels.end()) {
            held[top->second] = {clients[i], own       ? StackedKind::Own
                                             : desktop ? StackedKind::Desktop
                                                       : StackedKind::Managed};
        }
    }

    ScreenStacking stacking;
    stacking.children.assign(children, children + count);
    std::vector<StackedWindow>& windows = stacking.windows;
    for (std::size_t i = 0; i < count; ++i) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr));
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE ||
            a->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
            continue;
        }
        const xcb_window_t w = children[i];
        StackedWindow entry{w, StackedKind::Unmanaged, w};
        if (isBall(w)) {
            entry.kind = StackedKind::Ball;
        } else if (const auto h = held.find(w); h != held.end()) {
            entry.kind = h->second.second;
            entry.client = h->second.first;
        }
        windows.push_back(entry);
    }
    return stacking;
}

xcb_window_t WindowManagerCheckWindow(xcb_ewmh_connection_t& ewmh, xcb_window_t root) {
    xcb_window_t check = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, root), &check, nullptr)) {
        return XCB_WINDOW_NONE;
    }
    xcb_window_t itself = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, check), &itself, nullptr) ||
        itself != check) {
        return XCB_WINDOW_NONE; // left behind by a window manager that is gone
    }
    return check;
}

} // namespace platform
