// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRegion>
#include <xcb/render.h>
#include <xcb/xcb.h>

namespace platform {

// A visual of 32-bit 0xAARRGGBB pixels in the host's byte order, or 0 where the server has
// none. A compositor shows such a window's transparent corners as the desktop behind them.
xcb_visualid_t Argb32Visual(const xcb_setup_t& setup, const xcb_screen_t& screen);

// Whether pictures can be uploaded as they are in memory, in the root's depth and visual, for
// servers without an alpha visual.
bool SuitsRgb32(const xcb_setup_t& setup, const xcb_screen_t& screen);

// The render extension's 0xAARRGGBB picture format, for pointers; 0 where it has none.
xcb_render_pictformat_t Argb32PictureFormat(const xcb_render_query_pict_formats_reply_t* formats);

// The picture as the window shows it: the same pixels inside the ellipse, opaque, and fully
// transparent outside it.
QImage WithTransparentCorners(const QImage& rgb32, const QRegion& ellipse);

} // namespace platform
