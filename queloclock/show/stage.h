// SPDX-License-Identifier: MIT
#pragma once

#include "platform/task.h"
#include "queloclock/show/stage_canvas.h"
#include "queloclock/show/stage_state.h"

#include <array>
#include <chrono>
#include <optional>
#include <span>

namespace platform {
class RandomSource;
class TimeSource;
} // namespace platform

namespace quelo {

using platform::BasicTask;
using platform::Task;

// How often the waits for the next whole second look at the clock; they sleep in between.
inline constexpr std::chrono::milliseconds kSecondPollInterval{5};

// A value a show keeps in a 16-bit integer: the nearest whole number, halves to even. One beyond
// the 16-bit range stops at its end, so that a count or a place run wild never wraps; one that
// is no number at all is 0.
inline constexpr int kInt16Max = 32767;
inline constexpr int kInt16Min = -32768;
int ToInt16(double value);

// The length of a glide of the numerals unless a show says otherwise.
inline constexpr int kGlideFrames = 20;

// A place on the stage in pixels: a sprite's top-left corner, or a centre.
struct Place {
    double x = 0;
    double y = 0;
};

// A table of x and one of y, indexed by sprite number: BallX/BallY, RingX/RingY, SavedX/SavedY...
struct PlaceTables {
    std::span<const double> x;
    std::span<const double> y;
};

// The numerals' places in table `to` become those in table `from`: to(i) = from(i), i = 1 to 12.
void CopyPlaces(PlaceTables from, StageTable<12>& toX, StageTable<12>& toY);

// Sprites first to last, in drawing order.
struct SpriteRange {
    int first = 1;
    int last = kNumeralCount;
};
inline constexpr SpriteRange kAllNumerals{1, kNumeralCount};
inline constexpr SpriteRange kHandSprites{kHourBallNumber, kSecondBallNumber};
inline constexpr SpriteRange kAllSprites{1, kBallCount};

// Where numeral i goes when the ring is mirrored: across the 12-6 axis (12 and 6 stay, 1 and 11
// change places) or across the 3-9 axis (3 and 9 stay, 6 and 12 change places).
using NumeralMirror = std::array<int, kNumeralCount + 1>;
inline constexpr NumeralMirror kMirrorAcrossTwelveSix = {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12};
inline constexpr NumeralMirror kMirrorAcrossThreeNine = {0, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6};

// The four edges of the screen, numbered as the shows draw them.
enum class Wall : int { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Forward subtracts the glide steps in each frame, Back adds them (retracing a forward glide).
enum class GlideSense { Forward, Back };

// How long each presented frame stays on the screen before the show draws the next one.
class FramePace {
  public:
    virtual ~FramePace() = default;
    // Asked as a frame has reached the screen.
    virtual std::chrono::milliseconds holdFrame() = 0;
    // Told when the hold is over, before the next frame is drawn.
    virtual void frameHeld() = 0;
};

// The stage as the shows see it: its measures and home places (read-only), the shared state, the
// drawing vocabulary with the rounding of
// places to whole pixels, the random source, and the shared drawing routines.
class Stage {
  public:
    // Without a pace a frame is not held: the show goes on once the resumer lets it.
    Stage(const StageGeometry& geometry, StageState& state, StageCanvas& canvas,
          platform::RandomSource& random, const platform::TimeSource& time,
          platform::Resumer& resumer, FramePace* pace = nullptr);

    const StageGeometry& geometry() const { return geometry_; }
    StageState& state() { return state_; }

    // The drawing vocabulary; places and sizes are rounded to the nearest pixel, halves to even.
    void Clear();
    void Draw(int sprite, double x, double y);
    // A size that rounds to 0 draws nothing.
    void DrawZoomed(int sprite, double x, double y, double size);
    // Ends the frame and holds it to the pace.
    Task Present();

    double Rnd();
    void Randomize();
    // Int(k x Rnd): 0 to k - 1.
    int RandomBelow(int k);

    // Sprite i at its home place (BallX(i), BallY(i)).
    void DrawAtHome(int sprite);
    // The sprites of the range at home in increasing order, leaving out `except`.
    void DrawAtHome(SpriteRange sprites, int except = 0);
    // Clear, the fifteen sprites at home (the loop runs on LoopI), present.
    Task RedrawStage();
    // Sprites 13, 14, 15 at home, then present; no clear.
    Task DrawHandSprites();

    // Sets up an n-frame glide of the sprites from places A to places B:
    // GlideStepX/Y(i) = (A(i) - B(i)) / n, GlideX/Y(i) = A(i).
    void SetUpGlide(PlaceTables from, PlaceTables to, int frames,
                    SpriteRange sprites = kAllNumerals);
    void SetUpGlide(int sprite, Place from, Place to, int frames);
    // n frames of the numerals moving by their glide steps (LoopI counts the frames, LoopJ the
    // numerals), the hands drawn at home by DrawHandSprites. With a landing, the last frame
    // draws numeral i exactly on landing place i instead of its glide place.
    Task GlideNumerals(int frames = kGlideFrames, GlideSense sense = GlideSense::Forward,
                       std::optional<PlaceTables> landing = std::nullopt);
    // n solo frames of one sprite moving by its glide step, the fourteen others at home; with a
    // landing, the last frame draws it exactly there.
    Task GlideSolo(int sprite, int frames, GlideSense sense,
                   std::optional<Place> landing = std::nullopt);
    // The stop path of a show: the numerals glide home from where they were last drawn
    // (GlideX/Y) in 20 frames, then RedrawStage.
    Task GlideNumeralsHome();
    // A show's checkpoint: when StopShow is set, the stop path; true then, and the show ends.
    BasicTask<bool> StoppedGlidingHome();
    // The numerals glide from RingX/Y onto the home places of the ring mirrored across the 12-6
    // or the 3-9 axis (chosen at random); RingX/Y then hold the new places.
    Task MirrorNumeralRing();
    // Reseeds and mirrors the ring in SavedX/Y across one of its twelve symmetry axes, chosen at
    // random: with j0 = Int(12 x Rnd + 1) drawn, numeral i takes place j0 + 1 - i (counted round
    // the ring), in RingX/Y. LoopJ runs over the places.
    void MirrorAcrossRandomAxis();

    // A random place on the wall where a normal-size sprite stands inside the screen; the free
    // coordinate (one Rnd) runs from 0 to the far end of the screen.
    Place WallPlace(Wall wall);
    // The top-left corner of a sprite centred on the circle of the radius round the centre, at
    // the dial position: Angle, OffsetX = Int(cos(Angle) x r) and OffsetY = Int(sin(Angle) x r)
    // are left on the stage; the place is Offset + centre - Ball_Size / 2.
    Place RingPlace(Place centre, double dialPos, double radius);
    // Numeral i's place on a clock face of the radius round the centre, i = 1 to 12, into the
    // tables: RingPlace at dial position 5 i.
    void LayNumeralsOnRing(Place centre, double radius, StageTable<12>& x, StageTable<12>& y);
    // A random centre for a ring of the usual radius R, at least R from the left and top edges:
    // a reseed and CircleCX = Int(R + Rnd x (StageW - 2R + 1)), then a reseed and CircleCY =
    // Int(R + Rnd x (StageH - 2R + 1)). Returns (CircleCX, CircleCY).
    Place RandomRingCentre();
    // The trail moves up by one: FromX/Y(1) = SpriteX/Y (the leader's place), FromX/Y(k + 1) =
    // RingX/Y(k), then RingX/Y = FromX/Y, so that each numeral takes the place the one before it
    // had.
    void ShiftTrailBehindLeader();

    // The photograph closes in an ellipse onto the clock, then shrinks inside the ring of balls.
    Task IrisToClock();
    // The photograph is hidden for good: from now on the stage shows only what is drawn.
    void HidePhotograph();
    // Waits, looking at the clock now and then, until the time of day shows another second.
    Task WaitForNextSecond();

  private:
    const StageGeometry& geometry_;
    StageState& state_;
    StageCanvas& canvas_;
    platform::RandomSource& random_;
    const platform::TimeSource& time_;
    platform::Resumer& resumer_;
    FramePace* pace_;
};

} // namespace quelo
