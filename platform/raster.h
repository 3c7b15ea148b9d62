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
class Raster {
  public:
    Raster() = default;
    explicit Raster(QSize size, BgrColour colour = 0);
    explicit Raster(const QImage& image);

    bool isNull() const { return image_.isNull(); }
    QSize size() const { return image_.size(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    BgrColour pixel(int x, int y) const;
    void fill(BgrColour colour);
    void fillRect(const QRect& rect, BgrColour colour);

    void copyFrom(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft);
    void orFrom(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft);

    // Stretches sourceRect onto the destination box that starts at (x, y) and spans width and
    // height pixels, OR-ing each nearest source pixel. A negative width spans the columns
    // x + width .. x - 1 and mirrors left and right; a negative height does the same upwards.
    void stretchOrFrom(const Raster& source, const QRect& sourceRect, int x, int y, int width,
                       int height);

  private:
    template <typename Combine>
    void transfer(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft,
                  Combine combine);

    QImage image_;
};

} // namespace platform
