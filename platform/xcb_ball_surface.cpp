// SPDX-License-Identifier: MIT
#include "platform/xcb_ball_surface.h"

#include "platform/device_pixels.h"
#include "platform/xcb_ball_visuals.h"
#include "platform/xcb_ball_windows.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>
#include <xcb/shape.h>

namespace platform {

namespace {

// A ball that reports no press still takes it: a press no window selects would go on to the root,
// which some window managers take as a click on the desktop that leaves no window focused.
uint32_t EventMaskOf(BallInput input) {
    switch (input) {
    case BallInput::None:
    case BallInput::Buttons:
        return XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
    case BallInput::ButtonsAndDrag:
        return XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
               XCB_EVENT_MASK_BUTTON_MOTION;
    }
    return XCB_EVENT_MASK_NO_EVENT;
}

bool FitsInt16(int v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

} // namespace

XcbBallSurface::XcbBallSurface(XcbBallWindows& system, BallInput input)
    : system_(system), c_(system.connection()), input_(input),
      window_(system.createWindow(EventMaskOf(input))) {
    system_.requested();
}

XcbBallSurface::~XcbBallSurface() {
    system_.forget(this);
    forgetPixmaps();
    xcb_destroy_window(c_, window_);
    system_.requested();
}

void XcbBallSurface::setPicture(const QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    logicalSize_ = picture.deviceIndependentSize().toSize();
    if (picture.size() != size_ || shape_.isEmpty()) {
        forgetPixmaps();
        size_ = picture.size();
        system_.sizeChanged(*this);
        shape_ = QRegion(0, 0, size_.width(), size_.height(), QRegion::Ellipse);
        const std::array<uint32_t, 2> extent{static_cast<uint32_t>(size_.width()),
                                             static_cast<uint32_t>(size_.height())};
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             extent.data());
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& r : shape_) {
            rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                             static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
        }
        // Round also where no compositor shows the alpha channel.
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
    }
    // Each picture gets a pixmap of its own that is never drawn into again: drawing into a
    // window's background pixmap afterwards is not guaranteed to show.
    const qint64 pictureKey = picture.cacheKey();
    xcb_pixmap_t pixmap = keptPixmap(pictureKey);
    if (pixmap == XCB_PIXMAP_NONE) {
        QImage image = picture.convertToFormat(QImage::Format_RGB32);
        if (system_.withAlpha()) {
            image = WithTransparentCorners(image, shape_);
        }
        pixmap = xcb_generate_id(c_);
        xcb_create_pixmap(c_, system_.depth(), pixmap, window_,
                          static_cast<uint16_t>(size_.width()),
                          static_cast<uint16_t>(size_.height()));
        system_.upload(pixmap, system_.gc(), system_.depth(), image);
        keep(pictureKey, pixmap);
    }
    xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
    paintDue_ = true;
    system_.requested();
}

xcb_pixmap_t XcbBallSurface::keptPixmap(qint64 pictureKey) const {
    const auto kept = std::find_if(pixmaps_.begin(), pixmaps_.end(),
                                   [&](const auto& entry) { return entry.first == pictureKey; });
    return kept == pixmaps_.end() ? xcb_pixmap_t{XCB_PIXMAP_NONE} : kept->second;
}

// As many pictures as fit in a budget of the server's memory, and always the one shown.
void XcbBallSurface::keep(qint64 pictureKey, xcb_pixmap_t pixmap) {
    constexpr qint64 kBudgetBytes = 1 << 20;
    const qint64 pictureBytes = qint64{size_.width()} * size_.height() * 4;
    const auto most = static_cast<std::size_t>(std::max<qint64>(1, kBudgetBytes / pictureBytes));
    pixmaps_.emplace_back(pictureKey, pixmap);
    while (pixmaps_.size() > most) {
        xcb_free_pixmap(c_, pixmaps_.front().second);
        pixmaps_.pop_front();
    }
}

void XcbBallSurface::forgetPixmaps() {
    for (const auto& [key, pixmap] : pixmaps_) {
        xcb_free_pixmap(c_, pixmap);
    }
    pixmaps_.clear();
}

void XcbBallSurface::moveTo(QPoint topLeft) {
    if (topLeft == position_) {
        return;
    }
    const QPoint device = ToDevicePixels(topLeft);
    if (!FitsInt16(device.x()) || !FitsInt16(device.y())) {
        return;
    }
    position_ = topLeft;
    placeDue_ = device;
    placeOnScreen_ = device;
    system_.requested();
}

void XcbBallSurface::sendPlace() {
    if (!placeDue_) {
        return;
    }
    const std::array<uint32_t, 2> place{static_cast<uint32_t>(placeDue_->x()),
                                        static_cast<uint32_t>(placeDue_->y())};
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    placeDue_.reset();
    system_.placeSent(*this);
    if (mapped_ && !onServer_) {
        mapOnServer(); // moved onto the screen
        system_.stackingChanged();
    }
}

void XcbBallSurface::show() {
    if (!mapped_) {
        sendPlace(); // shown where it was put, not first where it was
        mapped_ = true;
        paintDue_ = true;
        mapOnServer();
        system_.stackingChanged();
    }
    raise();
}

void XcbBallSurface::mapOnServer() {
    if (system_.prepareToMap(*this)) {
        xcb_map_window(c_, window_);
        system_.mapped(*this);
        onServer_ = true;
    }
}

void XcbBallSurface::remap() {
    xcb_unmap_window(c_, window_);
    onServer_ = false;
    mapOnServer();
}

void XcbBallSurface::watchPlace(bool on) {
    const uint32_t mask =
        EventMaskOf(input_) | (on ? uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY} : uint32_t{0});
    xcb_change_window_attributes(c_, window_, XCB_CW_EVENT_MASK, &mask);
}

void XcbBallSurface::hide() {
    if (!mapped_) {
        return;
    }
    if (onServer_) {
        xcb_unmap_window(c_, window_);
    }
    mapped_ = false;
    onServer_ = false;
    system_.stackingChanged();
    system_.requested();
}

void XcbBallSurface::raise() {
    system_.raise(this);
}

void XcbBallSurface::setTopMostBand(bool on) {
    if (above_ == on) {
        return;
    }
    above_ = on;
    system_.bandChanged(*this);
}

void XcbBallSurface::setPointer(const QImage& picture, QPoint hotSpot) {
    const xcb_cursor_t cursor = system_.createCursor(picture, hotSpot);
    if (cursor == XCB_CURSOR_NONE) {
        return;
    }
    xcb_change_window_attributes(c_, window_, XCB_CW_CURSOR, &cursor);
    xcb_free_cursor(c_, cursor);
    system_.requested();
}

void XcbBallSurface::repaint() {
    xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
    paintDue_ = true;
    system_.sync();
}

} // namespace platform
