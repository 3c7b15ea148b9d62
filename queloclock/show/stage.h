#pragma once

#include "queloclock/show/stage_canvas.h"
#include "queloclock/show/stage_state.h"

#include <chrono>

namespace platform {
class EventPump;
class RandomSource;
class TimeSource;
} // namespace platform

namespace quelo {

// How often the waits for the next whole second look at the clock; they sleep in between.
inline constexpr std::chrono::milliseconds kSecondPollInterval{5};

// The stage as the shows see it: the shared state, the drawing vocabulary with the rounding of
// places to whole pixels, the random source, and the shared drawing routines.
class Stage {
  public:
    Stage(StageState& state, StageCanvas& canvas, platform::RandomSource& random,
          const platform::TimeSource& time, platform::EventPump& events);

    StageState& state() { return state_; }

    // The drawing vocabulary; places and sizes are rounded to the nearest pixel, halves to even.
    void Clear();
    void Draw(int sprite, double x, double y);
    // A size that rounds to 0 draws nothing.
    void DrawZoomed(int sprite, double x, double y, double size);
    void Present();

    double Rnd();
    void Randomize();
    // Int(k x Rnd): 0 to k - 1.
    int RandomBelow(int k);

    // Clear, the fifteen sprites at home, present.
    void RedrawStage();
    // Sprites 13, 14, 15 at home, then present; no clear.
    void DrawHandSprites();
    // 20 frames of the numerals moving by GlideStepX/Y from GlideX/Y, the hands at home.
    void GlideNumerals();
    // The numerals glide from RingX/Y onto the home places of the ring mirrored across the 12-6
    // or the 3-9 axis (chosen at random); RingX/Y then hold the new places.
    void MirrorNumeralRing();
    // The photograph closes in an ellipse onto the clock, then shrinks inside the ring of balls.
    void IrisToClock();
    // The photograph is hidden for good: from now on the stage shows only what is drawn.
    void HidePhotograph();
    // Lets events run, sleeping, until the time of day shows another second.
    void WaitForNextSecond();

  private:
    void applyIris();

    StageState& state_;
    StageCanvas& canvas_;
    platform::RandomSource& random_;
    const platform::TimeSource& time_;
    platform::EventPump& events_;
};

} // namespace quelo
