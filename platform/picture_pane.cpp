// SPDX-License-Identifier: MIT
#include "platform/picture_pane.h"

#include "platform/xcb_pixels.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <xcb/xcb.h>

namespace platform {

PicturePane::PicturePane(QWidget& host, QRect rect) : rect_(rect) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || rect.isEmpty()) {
        return;
    }
    const auto parent = static_cast<xcb_window_t>(host.winId());
    const uint8_t depth = Rgb32WindowDepth(c, parent);
    if (depth == 0) {
        return;
    }
    connection_ = c;
    depth_ = depth;
    window_ = xcb_generate_id(c);
    // No events: the widget gets the mouse, and the server paints the pane from its background.
    const std::array<uint32_t, 2> values{0, XCB_EVENT_MASK_NO_EVENT};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, parent, static_cast<int16_t>(rect.x()),
                      static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                      static_cast<uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values.data());
    gc_ = xcb_generate_id(c);
    // A copy between pixmaps would otherwise answer with an event every time.
    const uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_map_window(c, window_);
    // What was asked goes out before the event loop next waits, with no timer to arm per picture.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &PicturePane::send);
    unsent_ = true;
}

PicturePane::~PicturePane() {
    if (active()) {
        forgetKept();
        if (shown_ != 0) {
            xcb_free_pixmap(connection_, shown_);
        }
        xcb_free_gc(connection_, gc_);
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
}

void PicturePane::show(const QImage& picture) {
    if (!active() || picture.isNull()) {
        return;
    }
    showOwn(upload(picture));
}

void PicturePane::showChanged(const QImage& picture, const QRegion& changed) {
    if (!active() || picture.isNull()) {
        return;
    }
    if (shown_ == 0) {
        show(picture);
        return;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = newPixmap();
    const auto width = static_cast<uint16_t>(rect_.width());
    const auto height = static_cast<uint16_t>(rect_.height());
    xcb_copy_area(connection_, shown_, pixmap, gc_, 0, 0, 0, 0, width, height);
    const QRegion sent = changed.intersected(QRect(QPoint(0, 0), rect_.size()) & image.rect());
    for (const QRect& area : sent) {
        const QImage part = image.copy(area);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_,
                      static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()),
                      static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()), 0, depth_,
                      static_cast<uint32_t>(part.sizeInBytes()), part.constBits());
    }
    showOwn(pixmap);
}

bool PicturePane::showKept(quint64 key) {
    const auto kept = kept_.find(key);
    if (kept == kept_.end()) {
        return false;
    }
    showPixmap(kept->second);
    forgetShown();
    return true;
}

void PicturePane::keep(quint64 key, const QImage& picture) {
    if (!active() || picture.isNull()) {
        return;
    }
    if (kept_.size() >= kMostKept) {
        forgetKept();
    }
    const xcb_pixmap_t pixmap = upload(picture);
    if (const auto [at, added] = kept_.try_emplace(key, pixmap); !added) {
        xcb_free_pixmap(connection_, at->second);
        at->second = pixmap;
    }
    showPixmap(pixmap);
    forgetShown();
}

// A fresh pixmap for each picture: drawing into a window's background pixmap afterwards is not
// guaranteed to show.
xcb_pixmap_t PicturePane::upload(const QImage& picture) const {
    const QImage image =
        (picture.size() == rect_.size() ? picture : picture.copy(QRect(QPoint(0, 0), rect_.size())))
            .convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = newPixmap();
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_,
                  static_cast<uint16_t>(image.width()), static_cast<uint16_t>(image.height()), 0, 0,
                  0, depth_, static_cast<uint32_t>(image.sizeInBytes()), image.constBits());
    return pixmap;
}

// A pixmap of the pane's size: an upload cuts the picture to it.
xcb_pixmap_t PicturePane::newPixmap() const {
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, depth_, pixmap, window_, static_cast<uint16_t>(rect_.width()),
                      static_cast<uint16_t>(rect_.height()));
    return pixmap;
}

void PicturePane::showOwn(xcb_pixmap_t pixmap) {
    showPixmap(pixmap);
    forgetShown();
    shown_ = pixmap;
}

void PicturePane::forgetShown() {
    if (shown_ != 0) {
        xcb_free_pixmap(connection_, shown_);
        shown_ = 0;
    }
}

void PicturePane::showPixmap(xcb_pixmap_t pixmap) {
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &pixmap);
    // A new background does not repaint by itself; clearing does, and zero width and height reach
    // to the window's edges.
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    unsent_ = true;
}

// The window keeps its current background after its pixmap is freed.
void PicturePane::forgetKept() {
    for (const auto& [key, pixmap] : kept_) {
        xcb_free_pixmap(connection_, pixmap);
    }
    kept_.clear();
}

void PicturePane::send() {
    if (unsent_) {
        unsent_ = false;
        xcb_flush(connection_);
    }
}

} // namespace platform
