// SPDX-License-Identifier: MIT
#pragma once

#include "platform/task.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

namespace platform {

// The desktop: its monitors, its twips per pixel, and a photograph of part of it. Places are
// in the desktop's pixels (Qt's device-independent pixels), shared by all monitors.
class ScreenInfo {
  public:
    virtual ~ScreenInfo() = default;
    // Every monitor's rectangle, the primary monitor first; never empty.
    virtual std::vector<QRect> monitorsPx() const = 0;
    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;
    // An RGB32 image of the rectangle; a null image when the screen cannot be read. On a
    // monitor of more device pixels than pixels the image holds every device pixel and
    // carries the monitor's device pixel ratio. A task that waits for the main loop only where
    // the picture comes from another program; an X grab is at hand within the call.
    [[nodiscard]] virtual BasicTask<QImage> snapshot(QRect rect) const = 0;
    // Device pixels to the pixel on the monitor that holds the area's centre.
    virtual qreal devicePixelRatio([[maybe_unused]] const QRect& areaPx) const { return 1; }

    QRect primaryPx() const { return monitorsPx().front(); }
    // The size of the primary monitor, the screen of a single-monitor desktop.
    QSize sizePx() const { return primaryPx().size(); }
    int widthTwips() const { return sizePx().width() * twipsPerPixelX(); }
    int heightTwips() const { return sizePx().height() * twipsPerPixelY(); }
    QRect toTwips(const QRect& px) const {
        return {px.x() * twipsPerPixelX(), px.y() * twipsPerPixelY(), px.width() * twipsPerPixelX(),
                px.height() * twipsPerPixelY()};
    }
    std::vector<QRect> monitorsTwips() const;
};

class QtScreenInfo final : public ScreenInfo {
  public:
    std::vector<QRect> monitorsPx() const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    BasicTask<QImage> snapshot(QRect rect) const override;
    // The X grab itself.
    QImage grab(const QRect& rect) const;
    qreal devicePixelRatio(const QRect& areaPx) const override;
};

// A desktop of given monitors for headless code; its photograph is plain white.
class FixedScreenInfo final : public ScreenInfo {
  public:
    // One monitor of that size at (0, 0).
    explicit FixedScreenInfo(QSize sizePx, int twipsPerPixel = 15)
        : monitors_{QRect(QPoint(0, 0), sizePx)}, twipsPerPixel_(twipsPerPixel) {}
    // The primary monitor first.
    explicit FixedScreenInfo(std::vector<QRect> monitorsPx, int twipsPerPixel = 15)
        : monitors_(std::move(monitorsPx)), twipsPerPixel_(twipsPerPixel) {}
    std::vector<QRect> monitorsPx() const override { return monitors_; }
    int twipsPerPixelX() const override { return twipsPerPixel_; }
    int twipsPerPixelY() const override { return twipsPerPixel_; }
    BasicTask<QImage> snapshot(QRect rect) const override;
    qreal devicePixelRatio(const QRect&) const override { return ratio_; }
    void setDevicePixelRatio(qreal ratio) { ratio_ = ratio; }

  private:
    std::vector<QRect> monitors_;
    int twipsPerPixel_;
    qreal ratio_ = 1;
};

} // namespace platform
