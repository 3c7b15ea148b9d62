// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"
#include "platform/task.h"
#include "platform/time_source.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/stage.h"
#include "queloclock/show/stage_state.h"
#include "queloclock/show/trace_canvas.h"

#include <QPoint>
#include <QSize>
#include <QTime>
#include <array>
#include <optional>
#include <vector>

namespace quelo {

// A clock as the show tracer and the tests set it up: the screen, the clock's settings and the
// time of day at which the hand balls were placed.
struct ClockSetup {
    QSize screenPx{1024, 768};
    int twipsPerPixel = 15;
    int hankei = 800;
    int ballSize = 25;
    int loop = 10;
    // The clock centre in twips; the screen centre when not given.
    std::optional<QPoint> formTwips{};
    QTime handsAt{3, 0, 0};
    // The second ball was never placed: it stands at the screen's bottom-right corner.
    bool secondBallCut = false;
    int hour = 1;
    // The top-left corners of balls 1 to 15 in twips, where they are not where the clock face
    // would put them (element 0 unused).
    std::optional<std::array<QPoint, kBallCount + 1>> ballsTwips{};
    // Moji(1): the numerals show their numbers, so that an opening effect plays.
    bool numeralsShowNumbers = true;
};

// The stage input of that clock, with the ball places computed as the clock face places its
// windows: the numerals on the ring, the hands as the clock driver puts them at handsAt. The
// sprites are left empty: a trace looks at places only.
StageInput ClockSetupInput(const ClockSetup& setup);

// A time of day that moves on only while a task waits for it, and a task that waits goes on at
// once: a wait for the next whole second ends without a real clock and without a main loop.
class WaitingClock final : public platform::TimeSource, public platform::Resumer {
  public:
    explicit WaitingClock(QTime start) : now_(start) {}
    QTime now() const override { return now_; }
    std::unique_ptr<QObject> resumeAfter(std::chrono::milliseconds delay,
                                         std::coroutine_handle<>) override {
        now_ = now_.addMSecs(static_cast<int>(delay.count()));
        return nullptr;
    }

  private:
    QTime now_;
};

// A stage that runs headless: a trace canvas, scripted random values (cycled unless rndOnce;
// reseeding does nothing), and the waiting clock. Optionally StopShow is set when a given frame
// is presented.
class HeadlessStage {
  public:
    struct Options {
        std::vector<double> rnd{0.5};
        // Each value once, in order; one draw more throws platform::ScriptedValuesExhausted.
        bool rndOnce = false;
        QTime clockTime{3, 0, 0};
        int stopAtFrame = 0; // never when 0
        TraceCanvas::FrameHandler onFrame;
    };

    explicit HeadlessStage(const StageInput& input);
    HeadlessStage(const StageInput& input, Options options);

    Stage& stage() { return stage_; }
    const StageGeometry& geometry() const { return geometry_; }
    StageState& state() { return state_; }
    const StageState& state() const { return state_; }
    const TraceCanvas& trace() const { return canvas_; }

  private:
    void frameShown(int frameNumber, const TraceFrame& frame);

    Options options_;
    StageGeometry geometry_;
    StageState state_;
    TraceCanvas canvas_;
    platform::ScriptedRandom random_;
    WaitingClock clock_;
    Stage stage_;
};

} // namespace quelo
