// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ball_window_system.h"

#include <QRegion>
#include <deque>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

namespace platform {

class XcbBallWindows;

// One ball: its window, the pictures kept for it on the server, its place and its band.
class XcbBallSurface final : public BallSurface {
  public:
    XcbBallSurface(XcbBallWindows& system, BallInput input);
    ~XcbBallSurface() override;

    xcb_window_t window() const { return window_; }
    BallInput input() const { return input_; }
    // The move asked since the last flush, if any, and sending it.
    bool placeDue() const { return placeDue_.has_value(); }
    void sendPlace();
    // The flush carried what the window shows.
    void flushed() {
        if (paintDue_ && mapped_) {
            ++paintCount_;
        }
        paintDue_ = false;
    }
    // In device pixels, where the window stands once the moves asked are sent.
    QPoint placeOnScreen() const { return placeOnScreen_; }
    QSize deviceSize() const { return size_; }
    // Maps the window again, as a managed window or an unmanaged one as the system now wants.
    void remap();
    // Hears of the window's own structure or not: where the window manager puts a managed ball.
    void watchPlace(bool on);

    void setPicture(const QImage& picture) override;
    void moveTo(QPoint topLeft) override;
    QPoint position() const override { return position_; }
    // In logical pixels, as the face counts; size_ is the window's in device pixels.
    QSize size() const override { return logicalSize_; }
    void show() override;
    void hide() override;
    bool isVisible() const override { return mapped_; }
    void raise() override;
    void setTopMostBand(bool on) override;
    bool inTopMostBand() const override { return above_; }
    void setPointer(const QImage& picture, QPoint hotSpot) override;
    int paintCount() const override { return paintCount_; }
    void repaint() override;

  private:
    void mapOnServer();
    // The pixmap kept for a picture shown before, or none.
    xcb_pixmap_t keptPixmap(qint64 pictureKey) const;
    void keep(qint64 pictureKey, xcb_pixmap_t pixmap);
    void forgetPixmaps();

    XcbBallWindows& system_;
    xcb_connection_t* c_;
    BallInput input_;
    xcb_window_t window_;
    QPoint position_;
    std::optional<QPoint> placeDue_; // in device pixels
    QPoint placeOnScreen_;           // in device pixels
    QSize logicalSize_;
    QSize size_{1, 1};
    QRegion shape_;
    bool mapped_ = false;
    // Mapped on the server: a shown managed ball waits unmapped while it lies off the screen.
    bool onServer_ = false;
    bool above_ = false;
    bool paintDue_ = false;
    int paintCount_ = 0;
    // The pictures shown lately, by their QImage::cacheKey(), oldest first: a hand ball's numbers
    // come round every minute, and showing a kept one sends a few bytes instead of the picture.
    std::deque<std::pair<qint64, xcb_pixmap_t>> pixmaps_;
};

} // namespace platform
