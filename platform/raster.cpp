// SPDX-License-Identifier: MIT
#include "platform/raster.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

// Keeps a picture as an RGB32 image and works on its pixels through row pointers. Places come in
// as pixels, and toDevice turns them into device pixels before fillRect fills or transfer combines
// them. copyFrom and orFrom scale the source place by this picture's ratio, so both pictures must
// have the same ratio for the places to match. stretchOrFrom clips for itself and counts image
// pixels directly. Operations on a null picture draw nothing.
Raster::Raster(QSize size, BgrColour colour, qreal ratio)
    : image_((ratio == 1 ? size : (QSizeF(size) * ratio).toSize()).expandedTo(QSize(0, 0)),
             QImage::Format_RGB32) {
    image_.setDevicePixelRatio(ratio);
    fill(colour);
}

Raster::Raster(const QImage& image) : image_(image.convertToFormat(QImage::Format_RGB32)) {
    image_.setDevicePixelRatio(image.devicePixelRatio());
}

// An image 150 device pixels wide at ratio 1.5 reports a width of 100.
QSize Raster::size() const {
    return ratio() == 1 ? image_.size() : image_.deviceIndependentSize().toSize();
}

QRect Raster::toDevice(const QRect& area) const {
    const qreal r = ratio();
    if (r == 1) {
        return area;
    }
    // Both corners are rounded and the size is their difference, so neighbouring areas meet
    // without gap or overlap. At ratio 1.5, pixel 0 covers device columns 0 and 1, and pixel 1
    // covers column 2.
    const QPoint topLeft(qRound(area.x() * r), qRound(area.y() * r));
    const QPoint end(qRound((area.x() + area.width()) * r), qRound((area.y() + area.height()) * r));
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

Raster Raster::atRatioOne() const {
    if (ratio() == 1 || isNull()) {
        return *this;
    }
    QImage one = image_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The image now has as many pixels as size() gave; a ratio left above 1 would make the result
    // report a smaller size.
    one.setDevicePixelRatio(1);
    return Raster(one);
}

// Reads the first device pixel of the pixel, not a mean, and gives 0 outside the picture.
BgrColour Raster::pixel(int x, int y) const {
    const QPoint at = toDevice(QRect(x, y, 1, 1)).topLeft();
    if (!image_.rect().contains(at)) {
        return 0;
    }
    return fromRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(at.y()))[at.x()]);
}

void Raster::fill(BgrColour colour) {
    if (!image_.isNull()) {
        image_.fill(toRgb(colour));
    }
}

void Raster::fillRect(const QRect& rect, BgrColour colour) {
    const QRect area = toDevice(rect).intersected(image_.rect());
    if (area.isEmpty()) {
        return;
    }
    const QRgb value = toRgb(colour);
    // One detach for the whole rectangle, not one per line.
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        // QRect's right() is the last column inside, hence the + 1: left 10 and width 5 fill
        // columns 10 to 14.
        std::fill(line + area.left(), line + area.right() + 1, value);
    }
}

template <typename Combine>
void Raster::transfer(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft,
                      Combine combine) {
    if (size.width() <= 0 || size.height() <= 0 || isNull() || source.isNull()) {
        return;
    }
    // Clip the source box to the source picture and the destination box to ours, together.
    QRect from(sourceTopLeft, size);
    const QPoint shift = destTopLeft - sourceTopLeft;
    from = from.intersected(source.image_.rect());
    from = from.intersected(image_.rect().translated(-shift));
    if (from.isEmpty()) {
        return;
    }
    const uchar* inBits = source.image_.constBits();
    const qsizetype inStride = source.image_.bytesPerLine();
    uchar* outBits = image_.bits();
    const qsizetype outStride = image_.bytesPerLine();
    // Held in locals, so that the compiler knows no pixel written changes them.
    const int width = from.width();
    const int inLeft = from.left();
    const int outLeft = from.left() + shift.x();
    for (int y = from.top(); y <= from.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(inBits + y * inStride) + inLeft;
        auto* out = reinterpret_cast<QRgb*>(outBits + (y + shift.y()) * outStride) + outLeft;
        for (int x = 0; x < width; ++x) {
            out[x] = combine(out[x], in[x]);
        }
    }
}

void Raster::copyFrom(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft) {
    if (&source == this) {
        // The copy shares its pixels until transfer asks for writable bits, which detaches this
        // image. The copy then still holds the old pixels, so overlapping areas come out right.
        const Raster copy = source;
        copyFrom(copy, sourceTopLeft, size, destTopLeft);
        return;
    }
    const QRect from = toDevice(QRect(sourceTopLeft, size));
    transfer(source, from.topLeft(), from.size(), toDevice(QRect(destTopLeft, size)).topLeft(),
             [](QRgb, QRgb in) { return in; });
}

void Raster::orFrom(const Raster& source, QPoint sourceTopLeft, QSize size, QPoint destTopLeft) {
    if (&source == this) {
        const Raster copy = source;
        orFrom(copy, sourceTopLeft, size, destTopLeft);
        return;
    }
    const QRect from = toDevice(QRect(sourceTopLeft, size));
    // A black source pixel changes nothing, and over black the result equals the source: blue 0xF0
    // with 0x0F gives 0xFF.
    transfer(source, from.topLeft(), from.size(), toDevice(QRect(destTopLeft, size)).topLeft(),
             [](QRgb out, QRgb in) { return out | in; });
}

void Raster::stretchOrFrom(const Raster& source, const QRect& sourceRect, int x, int y, int width,
                           int height) {
    // A source rectangle that reaches outside its picture draws nothing; cutting it would change
    // the scale.
    const QRect from = sourceRect.intersected(source.image_.rect());
    if (width == 0 || height == 0 || from != sourceRect || from.isEmpty() || isNull()) {
        return;
    }
    const int spanX = std::abs(width);
    const int spanY = std::abs(height);
    // Width -4 at x 10 gives left 6, so columns 6 to 9 are covered.
    const int left = width > 0 ? x : x + width;
    const int top = height > 0 ? y : y + height;
    // Only the destination columns and rows that lie on this picture are visited.
    const int firstI = std::max(0, -left);
    const int lastI = std::min(spanX, image_.width() - left);
    const int firstJ = std::max(0, -top);
    const int lastJ = std::min(spanY, image_.height() - top);
    // Without this a negative count would become a huge vector size. Rows need no such check, as
    // their loop simply does not run.
    if (firstI >= lastI) {
        return;
    }
    // The source column of each destination column is the same on every row.
    std::vector<int> columns(static_cast<std::size_t>(lastI - firstI));
    for (int i = firstI; i < lastI; ++i) {
        const int m = width > 0 ? i : spanX - 1 - i;
        // Samples at the middle of each destination column: 2 source columns over 4 give 0, 0, 1,
        // 1. The quotient stays below from.width(), and the long long product avoids int overflow.
        columns[static_cast<std::size_t>(i - firstI)] =
            from.left() + static_cast<int>((2LL * m + 1) * from.width() / (2LL * spanX));
    }
    const uchar* inBits = source.image_.constBits();
    const qsizetype inStride = source.image_.bytesPerLine();
    uchar* outBits = image_.bits();
    const qsizetype outStride = image_.bytesPerLine();
    for (int j = firstJ; j < lastJ; ++j) {
        const int k = height > 0 ? j : spanY - 1 - j;
        const int sy = from.top() + static_cast<int>((2LL * k + 1) * from.height() / (2LL * spanY));
        const auto* in = reinterpret_cast<const QRgb*>(inBits + sy * inStride);
        // With left at -3, firstI is 3, so writing starts at column 0.
        auto* out = reinterpret_cast<QRgb*>(outBits + (top + j) * outStride) + left + firstI;
        for (const int sx : columns) {
            *out++ |= in[sx];
        }
    }
}

} // namespace platform
