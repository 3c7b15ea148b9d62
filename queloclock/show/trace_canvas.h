// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/show/stage_canvas.h"

#include <QRect>
#include <functional>
#include <string>
#include <vector>

namespace quelo {

// One drawing step as a trace lists it.
struct TraceOp {
    enum Kind : char { kClear = 'C', kDraw = 'D', kZoomed = 'Z', kRedraw = 'R' };
    Kind kind;
    int sprite = 0;
    int x = 0;
    int y = 0;
    int size = 0;

    friend bool operator==(const TraceOp&, const TraceOp&) = default;
};

using TraceFrame = std::vector<TraceOp>;

// "F <frame> <op> <op> ...": C clear, D<i>:<x>,<y> a sprite, Z<i>:<x>,<y>,<s> a zoomed sprite,
// R a whole RedrawStage.
std::string FormatTraceFrame(int frameNumber, const TraceFrame& frame);

// A canvas that draws nothing and writes down every presented frame: what was drawn since the
// previous present, in drawing order, with a RedrawStage as one step. Frames count from 1.
class TraceCanvas final : public StageCanvas {
  public:
    // Called after each present with the frame's number and what it holds.
    using FrameHandler = std::function<void(int frameNumber, const TraceFrame& frame)>;

    explicit TraceCanvas(FrameHandler onFrame = {});

    void clear() override;
    void drawSprite(int sprite, QPoint topLeft) override;
    void drawZoomedSprite(int sprite, QPoint topLeft, int size) override;
    void present() override;
    void showPhotographIn(const QRect& ellipseBounds) override;
    void hidePhotograph() override { photographHidden_ = true; }
    void beginRedraw() override;

    const std::vector<TraceFrame>& frames() const { return frames_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    // Every iris ellipse applied, in order.
    const std::vector<QRect>& irisEllipses() const { return iris_; }
    bool photographHidden() const { return photographHidden_; }

  private:
    void add(TraceOp op);

    FrameHandler onFrame_;
    TraceFrame pending_;
    bool inRedraw_ = false;
    std::vector<TraceFrame> frames_;
    std::vector<QRect> iris_;
    bool photographHidden_ = false;
};

} // namespace quelo
