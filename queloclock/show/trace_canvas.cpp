// SPDX-License-Identifier: MIT
#include "queloclock/show/trace_canvas.h"

namespace quelo {

// Records drawing calls as lists of steps, one list for each present, and writes such a list as a
// line of text. Steps gather in pending_ until present() moves them to frames_ and tells the
// handler. From beginRedraw() to that present, further steps are dropped.
std::string FormatTraceFrame(int frameNumber, const TraceFrame& frame) {
    std::string line = "F " + std::to_string(frameNumber);
    for (const TraceOp& op : frame) {
        line += ' ';
        // The enum values are the letters themselves, so frame 3 may read "F 3 C D2:10,20
        // Z1:5,6,40".
        line += static_cast<char>(op.kind);
        if (op.kind == TraceOp::kDraw || op.kind == TraceOp::kZoomed) {
            line +=
                std::to_string(op.sprite) + ':' + std::to_string(op.x) + ',' + std::to_string(op.y);
        }
        if (op.kind == TraceOp::kZoomed) {
            line += ',' + std::to_string(op.size);
        }
    }
    return line;
}

TraceCanvas::TraceCanvas(FrameHandler onFrame) : onFrame_(std::move(onFrame)) {}

void TraceCanvas::add(TraceOp op) {
    // The clear and the fifteen draws of a RedrawStage are listed as its one step.
    if (!inRedraw_) {
        pending_.push_back(op);
    }
}

void TraceCanvas::clear() {
    add({TraceOp::kClear});
}

void TraceCanvas::drawSprite(int sprite, QPoint topLeft) {
    add({TraceOp::kDraw, sprite, topLeft.x(), topLeft.y()});
}

void TraceCanvas::drawZoomedSprite(int sprite, QPoint topLeft, int size) {
    add({TraceOp::kZoomed, sprite, topLeft.x(), topLeft.y(), size});
}

void TraceCanvas::beginRedraw() {
    // Pushed directly, not through add(), so it is listed even when a redraw is already open.
    pending_.push_back({TraceOp::kRedraw});
    inRedraw_ = true;
}

void TraceCanvas::present() {
    inRedraw_ = false;
    frames_.push_back(std::move(pending_));
    // A moved-from vector has unspecified contents; clearing makes the next frame start empty.
    pending_.clear();
    if (onFrame_) {
        onFrame_(frameCount(), frames_.back());
    }
}

void TraceCanvas::showPhotographIn(const QRect& ellipseBounds) {
    iris_.push_back(ellipseBounds);
}

} // namespace quelo
