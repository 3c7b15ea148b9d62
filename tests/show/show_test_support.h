// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/headless_stage.h"
#include "queloclock/show/trace_canvas.h"

#include <QTime>
#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quelo {
inline void PrintTo(const TraceOp& op, std::ostream* out) {
    *out << FormatTraceFrame(0, {op}).substr(4);
}
} // namespace quelo

namespace showtest {

using quelo::ClockSetup;
using quelo::HeadlessStage;
using quelo::OpeningEffect;
using quelo::TraceFrame;
using quelo::TraceOp;

// How a headless run is set up: the clock (screen, settings, hour of the show, time of the
// hands), the values Rnd() returns (cycled), the frame at whose present StopShow is set (never
// when 0), and optionally the numeral StageHour names for an opening effect played alone.
struct RunSetup {
    ClockSetup clock{};
    std::vector<double> rnd{0.5};
    int stopAtFrame = 0;
    std::optional<int> stageHour{};
    // The time of day the stage's waits see; the time of the hands when not given.
    std::optional<QTime> clockTime{};
    // Every working value of the stage filled with garbage before the run, except those named.
    bool garbage = false;
    std::set<std::string> keepFresh{};
};

// One headless run of the stage: build it from a set-up, play a show, an opening or any of
// the stage's routines on stage(), then look at its frames, numbered from 1.
class ShowRun {
  public:
    explicit ShowRun(const RunSetup& setup = {});
    ShowRun(const ShowRun&) = delete;
    ShowRun& operator=(const ShowRun&) = delete;

    // The show of the set-up's hour alone, as the dispatcher starts it after the opening.
    ShowRun& playShow();
    // The opening effect alone, with the numeral of StageHour.
    ShowRun& playOpening(OpeningEffect effect);
    // As the tracer plays: the redraw, the wait for the next second, the opening, the show.
    ShowRun& playFromRedraw(std::optional<OpeningEffect> opening = OpeningEffect::None);

    quelo::Stage& stage() { return headless_.stage(); }
    const quelo::StageGeometry& geometry() const { return headless_.geometry(); }
    quelo::StageState& state() { return headless_.state(); }
    const quelo::StageState& state() const { return headless_.state(); }
    const quelo::TraceCanvas& trace() const { return headless_.trace(); }
    const std::vector<TraceFrame>& frames() const { return headless_.trace().frames(); }
    int frameCount() const { return headless_.trace().frameCount(); }
    const TraceFrame& frame(int number) const;
    // The run as the tracer prints it, one "F ..." line per frame.
    std::string traceText() const;

    // Numeral i is drawn at the home place of numeral j in the frame.
    bool atHomeOf(int number, int i, int j) const;
    bool allAtHome(int number) const;
    // How many frames of the run are a RedrawStage.
    int redraws() const;

  private:
    HeadlessStage headless_;
};

// The hours 1 to 12, each of which has its show.
inline constexpr std::array<int, 12> kEveryHour = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Fills every working value of the stage with a garbage value of its own, except the names in
// keepFresh.
void FillWorkingValuesWithGarbage(quelo::StageState& state, const std::set<std::string>& keepFresh);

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
std::array<platform::Raster, quelo::kBallCount + 1> DistinctSprites(int ballSize,
                                                                    platform::BgrColour corners);

} // namespace showtest
