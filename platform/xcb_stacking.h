// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ball_stacking.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace platform {

// The stacking of the screen as the window manager publishes it: the viewable top-levels bottom
// to top, each with the client it holds (from _NET_CLIENT_LIST, whether the window manager frames
// it in a managed or an override-redirect window) and that client's type. A window that holds no
// listed client is unmanaged, such as the screen-sized guard window some window managers keep at
// the bottom.
// The clients of the process ownPid (by _NET_WM_PID) are the program's own.
struct ScreenStacking {
    std::vector<StackedWindow> windows;
    // Every child of the root bottom to top, viewable or not: the sibling a restack names.
    std::vector<uint32_t> children;
};
ScreenStacking ReadStacking(xcb_ewmh_connection_t& ewmh, xcb_window_t root, uint32_t ownPid,
                            const std::function<bool(xcb_window_t)>& isBall);

// The window manager's check window (_NET_SUPPORTING_WM_CHECK, naming itself as EWMH asks), or
// none: it lives as long as the window manager that made it.
xcb_window_t WindowManagerCheckWindow(xcb_ewmh_connection_t& ewmh, xcb_window_t root);

} // namespace platform
