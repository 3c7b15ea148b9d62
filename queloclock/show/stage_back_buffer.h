// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "queloclock/show/stage_canvas.h"
#include "queloclock/show/stage_state.h"

#include <QImage>
#include <QRegion>
#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace quelo {

// The stage's picture: one back buffer the shows draw into, and the photograph of the screen
// over it, whole at first, then only inside the iris, then hidden. It keeps track of what
// changed, so that a frame costs what its sprites cover rather than what the screen holds.
class StageBackBuffer final : public StageCanvas {
  public:
    enum class Updates {
        // A clear refills only what was drawn since the last clear, and a frame reaches the screen
        // as the union of the areas drawn or cleared since the last one.
        ChangedAreas,
        // Every clear refills the whole stage and every frame repaints it (for comparison).
        WholeStage,
    };
    // Receives, at each present, the part of the screen to repaint from paint().
    using PresentHandler = std::function<void(const QRegion&)>;

    // The back buffer's pixels live in backBufferMemory when that is an RGB32 image of the size
    // (memory shared with the display server, say), else in memory of its own.
    StageBackBuffer(QSize size, platform::BgrColour background, int ballSize,
                    std::array<platform::Raster, kBallCount + 1> sprites,
                    platform::Raster photograph, Updates updates, PresentHandler onPresent,
                    QImage backBufferMemory = QImage());

    void clear() override;
    void drawSprite(int sprite, QPoint topLeft) override;
    void drawZoomedSprite(int sprite, QPoint topLeft, int size) override;
    void present() override;
    void showPhotographIn(const QRect& ellipseBounds) override;
    void hidePhotograph() override;

    // Paints what the stage shows inside the region: the back buffer, and the photograph over it
    // where it is still seen.
    void paint(QPainter& painter, const QRegion& region) const;

    const platform::Raster& backBuffer() const { return back_; }
    // Whether the stage shows the back buffer alone, the photograph hidden.
    bool showsBackBufferOnly() const { return photographState_ == Photograph::Hidden; }
    QRect rect() const { return back_.image().rect(); }

  private:
    enum class Photograph { Whole, InIris, Hidden };

    void touched(const QRect& area);
    void foldPending();
    QRect photographBounds() const;

    platform::Raster back_;
    platform::BgrColour background_;
    int ballSize_;
    std::array<platform::Raster, kBallCount + 1> sprites_;
    platform::Raster photograph_;
    Updates updates_;
    PresentHandler onPresent_;

    Photograph photographState_ = Photograph::Whole;
    QRect iris_;
    // Areas drawn since the last present or clear, joined to the regions below once per frame:
    // a union costs what the larger region holds, and a trail drawn without clearing grows to
    // thousands of rectangles.
    std::vector<QRect> pending_;
    QRegion drawnSinceClear_;
    QRegion changed_;
};

} // namespace quelo
