// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>

namespace quelo {

// What a show draws with. Places and sizes come already rounded to whole pixels.
class StageCanvas {
  public:
    virtual ~StageCanvas() = default;

    // Fills the whole stage with the show colour.
    virtual void clear() = 0;
    // ORs sprite i's Ball_Size square onto the stage with its top-left corner at the place.
    virtual void drawSprite(int sprite, QPoint topLeft) = 0;
    // ORs sprite i stretched to size x size pixels (nearest pixel); a negative size mirrors it
    // both ways, reaching left and up from the place. Never called with size 0.
    virtual void drawZoomedSprite(int sprite, QPoint topLeft, int size) = 0;
    // Ends a frame: the one place where what was drawn reaches the screen.
    virtual void present() = 0;

    // The photograph of the screen shows only inside this ellipse until it is hidden.
    virtual void showPhotographIn(const QRect& ellipseBounds) = 0;
    virtual void hidePhotograph() = 0;

    // Announces a full redraw of the clock (clear, fifteen sprites at home, present), so that a
    // recorder can list it as one step.
    virtual void beginRedraw() {}
};

} // namespace quelo
