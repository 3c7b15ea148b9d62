// SPDX-License-Identifier: MIT
#include "platform/xcb_pixels.h"

#include "platform/xcb_handles.h"

#include <QSysInfo>
#include <cstdlib>
#include <memory>

namespace platform {

// Decides whether 32-bit pixels can go to a drawable unconverted, from the host's byte order, the
// server's pixmap formats and the visual's colour masks. Rgb32WindowDepth asks the server for a
// window's visual and depth and hands them on with the connection's setup; TakesRgb32 reads that
// setup and sends no request itself. A depth or visual that the setup does not list counts as a
// no.
bool TakesRgb32(const xcb_setup_t& setup, uint8_t depth, xcb_visualid_t visual) {
    const bool hostLittle = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (depth != 24 || (setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittle) {
        return false;
    }
    // Depth 24 does not settle how a pixel is stored: a server may pack it into 24 bits, and then
    // this stays false.
    bool pixels32 = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            pixels32 = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
        }
    }
    for (auto screens = xcb_setup_roots_iterator(&setup); screens.rem > 0;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
                 xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t& v = *visuals.data;
                if (v.visual_id == visual) {
                    return pixels32 && v.red_mask == 0xFF0000 && v.green_mask == 0xFF00 &&
                           v.blue_mask == 0xFF;
                }
            }
        }
    }
    return false;
}

uint8_t Rgb32WindowDepth(xcb_connection_t* connection, xcb_window_t window) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // A reply is null when its request failed, as for a destroyed window. 0 is free to mean no,
    // because the one depth that passes is 24.
    if (!attributes || !geometry ||
        !TakesRgb32(*xcb_get_setup(connection), geometry->depth, attributes->visual)) {
        return 0;
    }
    return geometry->depth;
}

} // namespace platform
