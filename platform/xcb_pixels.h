// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <xcb/xcb.h>

namespace platform {

// Whether pictures can go to the server as they are in memory: 32-bit 0x00RRGGBB pixels in the
// host's byte order, for drawables of the depth and visual.
bool TakesRgb32(const xcb_setup_t& setup, uint8_t depth, xcb_visualid_t visual);

// The depth of a window whose pixels are taken as TakesRgb32() says, or 0 where they are not
// (or the window is gone). Two round trips.
uint8_t Rgb32WindowDepth(xcb_connection_t* connection, xcb_window_t window);

} // namespace platform
