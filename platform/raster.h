// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// An off-screen picture with exact block transfers: plain copy, OR of the pixel values (no
// blending), and a nearest-pixel stretched OR that mirrors for negative sizes. Everything is
// clipped to both pictures. Circles and text are drawn with a QPainter on image().
//
// A picture may hold more than one device pixel to the pixel (its ratio, a screen's device
// pixel ratio), so that what is painted on it is as sharp as the screen shows it. Places and
// sizes are in pixels all the same; the image and a QPainter on it count device pixels.
class Raster {
  public:
    Raster() = default;
    explicit Raster(QSize size, BgrColour colour = 0, qreal ratio = 1);
    // Keeps the image's device pixel ratio.
    explicit Raster(const QImage& image);

    bool isNull() const { return image_.isNull(); }
    QSize size() const;
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    qreal ratio() const { return image_.devicePixelRatio(); }
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // The picture at one device pixel to the pixel, each pixel the mean of the device pixels
    // it covers; a picture of ratio 1 as it is.
    Raster atRatioOne() const;

    BgrColour pixel(int x, int y) const;
    void fill(BgrColour colour);
    void fillRect(const QRect& rect, BgrColour colour);

    void copyFrom(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft);
    void orFrom(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft);

    // On pictures of ratio 1 only, as the stage's sprites and back buffer are.
    // Stretches sourceRect onto the destination box that starts at (x, y) and spans width and
    // height pixels, OR-ing each nearest source pixel. A negative width spans the columns
    // x + width .. x - 1 and mirrors left and right; a negative height does the same upwards.
    void stretchOrFrom(const Raster& source, const QRect& sourceRect, int x, int y, int width,
                       int height);

  private:
    // The device pixels of an area in pixels.
    QRect toDevice(const QRect& area) const;

    template <typename Combine>
    void transfer(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft,
                  Combine combine);

    QImage image_;
};

} // namespace platform
