#pragma once

#include "platform/raster.h"
#include "queloclock/show/headless_stage.h"
#include "queloclock/show/trace_canvas.h"

#include <array>
#include <cmath>
#include <optional>
#include <ostream>

namespace quelo {
inline void PrintTo(const TraceOp& op, std::ostream* out) {
    *out << FormatTraceFrame(0, {op}).substr(4);
}
} // namespace quelo

namespace showtest {

using quelo::ClockSetup;
using quelo::HeadlessStage;
using quelo::TraceFrame;
using quelo::TraceOp;

// The first draw of the sprite in the frame, plain or zoomed.
inline std::optional<TraceOp> DrawOf(const TraceFrame& frame, int sprite) {
    for (const TraceOp& op : frame) {
        if ((op.kind == TraceOp::kDraw || op.kind == TraceOp::kZoomed) && op.sprite == sprite) {
            return op;
        }
    }
    return std::nullopt;
}

inline bool IsRedraw(const TraceFrame& frame) {
    return frame.size() == 1 && frame.front().kind == TraceOp::kRedraw;
}

// Where a home place is drawn: the nearest pixel, halves to even.
inline int Pixel(double place) {
    return static_cast<int>(std::nearbyint(place));
}

// Fifteen sprites that differ from each other: a square of its own colour on the show colour
// corners, so that a sprite drawn in the wrong place or order changes the picture.
inline std::array<platform::Raster, 16> DistinctSprites(int ballSize, platform::BgrColour corners) {
    std::array<platform::Raster, 16> sprites;
    for (int i = 1; i <= 15; ++i) {
        platform::Raster sprite(QSize(ballSize, ballSize), corners);
        const int inset = ballSize / 5;
        sprite.fillRect(QRect(inset, inset, ballSize - 2 * inset, ballSize - 2 * inset),
                        platform::bgr(16 * i, 255 - 16 * i, (i * 77) & 0xFF));
        sprite.image().setPixel(inset, inset, qRgb(255, 255, 255)); // shows a mirrored draw
        sprites[static_cast<std::size_t>(i)] = sprite;
    }
    return sprites;
}

} // namespace showtest
