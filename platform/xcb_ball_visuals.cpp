// SPDX-License-Identifier: MIT
#include "platform/xcb_ball_visuals.h"

#include "platform/xcb_pixels.h"

#include <QSysInfo>
#include <algorithm>
#include <cstdint>

namespace platform {

xcb_visualid_t Argb32Visual(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    const bool hostLittle = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittle) {
        return 0;
    }
    bool pixels32 = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == 32) {
            pixels32 = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
        }
    }
    if (!pixels32) {
        return 0;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) {
            continue;
        }
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& v = *visuals.data;
            if (v._class == XCB_VISUAL_CLASS_TRUE_COLOR && v.red_mask == 0xFF0000 &&
                v.green_mask == 0xFF00 && v.blue_mask == 0xFF) {
                return v.visual_id;
            }
        }
    }
    return 0;
}

bool SuitsRgb32(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    return TakesRgb32(setup, screen.root_depth, screen.root_visual);
}

xcb_render_pictformat_t Argb32PictureFormat(const xcb_render_query_pict_formats_reply_t* formats) {
    xcb_render_pictformat_t found = 0;
    for (auto it = formats ? xcb_render_query_pict_formats_formats_iterator(formats)
                           : xcb_render_pictforminfo_iterator_t{};
         it.rem > 0; xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t& f = *it.data;
        const xcb_render_directformat_t& d = f.direct;
        if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 32 && d.alpha_shift == 24 &&
            d.alpha_mask == 0xFF && d.red_shift == 16 && d.red_mask == 0xFF && d.green_shift == 8 &&
            d.green_mask == 0xFF && d.blue_shift == 0 && d.blue_mask == 0xFF) {
            found = f.id;
        }
    }
    return found;
}

QImage WithTransparentCorners(const QImage& rgb32, const QRegion& ellipse) {
    QImage argb(rgb32.size(), QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    for (const QRect& r : ellipse) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(rgb32.constScanLine(y)) + r.left();
            auto* to = reinterpret_cast<uint32_t*>(argb.scanLine(y)) + r.left();
            std::transform(from, from + r.width(), to, [](uint32_t p) { return p | 0xFF000000u; });
        }
    }
    return argb;
}

} // namespace platform
