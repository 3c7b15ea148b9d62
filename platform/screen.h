#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace platform {

// The primary screen: its size, its twips per pixel, and a photograph of part of it.
class ScreenInfo {
  public:
    virtual ~ScreenInfo() = default;
    virtual QSize sizePx() const = 0;
    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;
    // An RGB32 image of the rectangle; a null image when the screen cannot be read.
    [[nodiscard]] virtual QImage snapshot(const QRect& rect) const = 0;

    int widthTwips() const { return sizePx().width() * twipsPerPixelX(); }
    int heightTwips() const { return sizePx().height() * twipsPerPixelY(); }
};

class QtScreenInfo final : public ScreenInfo {
  public:
    QSize sizePx() const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    QImage snapshot(const QRect& rect) const override;
};

// A screen of a given size for headless code; its photograph is plain white.
class FixedScreenInfo final : public ScreenInfo {
  public:
    explicit FixedScreenInfo(QSize sizePx, int twipsPerPixel = 15)
        : size_(sizePx), twipsPerPixel_(twipsPerPixel) {}
    QSize sizePx() const override { return size_; }
    int twipsPerPixelX() const override { return twipsPerPixel_; }
    int twipsPerPixelY() const override { return twipsPerPixel_; }
    QImage snapshot(const QRect& rect) const override;

  private:
    QSize size_;
    int twipsPerPixel_;
};

} // namespace platform
