// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"
#include "queloclock/show/stage_canvas.h"
#include "queloclock/show/stage_state.h"
#include "queloclock/show/trace_canvas.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace quelo {

// Passes every drawing step on to the canvas that reaches the screen and, from the moment the
// photograph is hidden (the dispatcher's first redraw comes next), writes the frames down as the
// show tracer prints them. A frame is recorded before the screen presents it, so that a press
// handled while it is on the screen counts as made at that frame.
class RecordingCanvas final : public StageCanvas {
  public:
    explicit RecordingCanvas(StageCanvas& screen) : screen_(screen) {}

    void clear() override;
    void drawSprite(int sprite, QPoint topLeft) override;
    void drawZoomedSprite(int sprite, QPoint topLeft, int size) override;
    void present() override;
    void showPhotographIn(const QRect& ellipseBounds) override;
    void hidePhotograph() override;
    void beginRedraw() override;

    // Frames recorded so far: the frame a press now would stop at (0 before the first).
    int frameCount() const { return trace_.frameCount(); }
    const std::vector<TraceFrame>& frames() const { return trace_.frames(); }

  private:
    StageCanvas& screen_;
    TraceCanvas trace_;
    bool recording_ = false;
};

// Passes Rnd() and reseeding on to the program's random source and keeps every value drawn.
class RecordingRandom final : public platform::RandomSource {
  public:
    explicit RecordingRandom(platform::RandomSource& source) : source_(source) {}
    double rnd() override;
    void randomize() override { source_.randomize(); }
    const std::vector<double>& drawn() const { return drawn_; }

  private:
    platform::RandomSource& source_;
    std::vector<double> drawn_;
};

// The show tracer's options that replay a show the stage played: its screen, the settings the
// frames depend on, the time of day the hand balls were placed at (the second the stage opened,
// or the one before when the clock had not ticked yet), every Rnd() value drawn in order, and the
// frame at which a press set StopShow (0: before the first frame). Where the ball places differ
// from those the tracer computes, they are given one by one.
QStringList ReplayOptions(const StageInput& played, QTime openedAt, const std::vector<double>& rnd,
                          std::optional<int> stopFrame);

// Appends "# showtrace <options>" and then the frames, one "F ..." line each, to the file.
// Returns false when the file cannot be written; the show is not affected.
bool AppendShowTrace(const QString& path, const QStringList& options,
                     const std::vector<TraceFrame>& frames);

} // namespace quelo
