// SPDX-License-Identifier: MIT
#include "queloclock/show/stage.h"

#include "common/dial.h"
#include "platform/random_source.h"
#include "platform/time_source.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace quelo {

namespace {

using common::DialAngle;
using common::RoundHalfEven;

// Far beyond any screen, but safe to convert: a wild place is clipped, never undefined.
constexpr double kPixelLimit = 1 << 28;

// Rounding to even sends 2.5 to 2 and 3.5 to 4. The clamp comes first, so the conversion to int
// never meets a value outside its range.
int ToPixel(double value) {
    return RoundHalfEven(std::clamp(value, -kPixelLimit, kPixelLimit));
}

} // namespace

void CopyPlaces(PlaceTables from, StageTable<12>& toX, StageTable<12>& toY) {
    for (int i = 1; i <= kNumeralCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        toX[at] = from.x[at];
        toY[at] = from.y[at];
    }
}

int ToInt16(double value) {
    // A NaN passes through std::clamp unchanged, because every comparison with it is false, so it
    // must be caught before the clamp. 40000 stops at 32767.
    if (std::isnan(value)) {
        return 0;
    }
    return RoundHalfEven(std::clamp(value, double{kInt16Min}, double{kInt16Max}));
}

Stage::Stage(const StageGeometry& geometry, StageState& state, StageCanvas& canvas,
             platform::RandomSource& random, const platform::TimeSource& time,
             platform::Resumer& resumer, FramePace* pace)
    : geometry_(geometry), state_(state), canvas_(canvas), random_(random), time_(time),
      resumer_(resumer), pace_(pace) {}

void Stage::Clear() {
    canvas_.clear();
}

void Stage::Draw(int sprite, double x, double y) {
    canvas_.drawSprite(sprite, {ToPixel(x), ToPixel(y)});
}

void Stage::DrawZoomed(int sprite, double x, double y, double size) {
    // The test is made on the rounded size: 0.4 becomes 0 and is skipped, which keeps the canvas
    // rule against size 0, while -3.2 becomes -3 and is drawn mirrored.
    const int edge = ToPixel(size);
    if (edge != 0) {
        canvas_.drawZoomedSprite(sprite, {ToPixel(x), ToPixel(y)}, edge);
    }
}

// The order matters to the pace: the frame is presented, holdFrame is asked, the pause runs, and
// frameHeld is told before control returns to the show.
Task Stage::Present() {
    canvas_.present();
    const std::chrono::milliseconds hold =
        pace_ ? pace_->holdFrame() : std::chrono::milliseconds{0};
    co_await platform::Pause(resumer_, hold);
    if (pace_) {
        pace_->frameHeld();
    }
}

double Stage::Rnd() {
    return random_.rnd();
}

void Stage::Randomize() {
    random_.randomize();
}

int Stage::RandomBelow(int k) {
    return static_cast<int>(std::floor(k * Rnd()));
}

void Stage::DrawAtHome(int sprite) {
    const StageGeometry& g = geometry_;
    Draw(sprite, g.BallX[sprite], g.BallY[sprite]);
}

void Stage::DrawAtHome(SpriteRange sprites, int except) {
    for (int i = sprites.first; i <= sprites.last; ++i) {
        if (i != except) {
            DrawAtHome(i);
        }
    }
}

// LoopI is shared state and ends one past kBallCount, so a caller cannot keep its own count in
// LoopI across this call.
Task Stage::RedrawStage() {
    StageState& s = state_;
    canvas_.beginRedraw();
    Clear();
    for (s.LoopI = 1; s.LoopI <= kBallCount; s.LoopI += 1) {
        DrawAtHome(static_cast<int>(s.LoopI));
    }
    co_await Present();
}

Task Stage::DrawHandSprites() {
    DrawAtHome(kHandSprites);
    co_await Present();
}

void Stage::SetUpGlide(PlaceTables from, PlaceTables to, int frames, SpriteRange sprites) {
    for (int i = sprites.first; i <= sprites.last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Both places are copied into Place values before GlideX/Y is written, so `from` may be
        // GlideX/Y itself, as it is in GlideNumeralsHome.
        SetUpGlide(i, {from.x[at], from.y[at]}, {to.x[at], to.y[at]}, frames);
    }
}

// The step points from the target back to the start, which is why a forward glide subtracts it.
// From 100 to 40 in 20 frames the step is 3: the first frame draws 97, the last 40. `frames` must
// not be 0.
void Stage::SetUpGlide(int sprite, Place from, Place to, int frames) {
    StageState& s = state_;
    s.GlideStepX[sprite] = (from.x - to.x) / frames;
    s.GlideStepY[sprite] = (from.y - to.y) / frames;
    s.GlideX[sprite] = from.x;
    s.GlideY[sprite] = from.y;
}

namespace {
void Step(StageState& s, int sprite, GlideSense sense) {
    if (sense == GlideSense::Forward) {
        s.GlideX[sprite] -= s.GlideStepX[sprite];
        s.GlideY[sprite] -= s.GlideStepY[sprite];
    } else {
        s.GlideX[sprite] += s.GlideStepX[sprite];
        s.GlideY[sprite] += s.GlideStepY[sprite];
    }
}
} // namespace

// Needs SetUpGlide first. LoopI and LoopJ are overwritten, so a caller's loop around this must
// count in something else.
Task Stage::GlideNumerals(int frames, GlideSense sense, std::optional<PlaceTables> landing) {
    StageState& s = state_;
    for (s.LoopI = 1; s.LoopI <= frames; s.LoopI += 1) {
        const bool landed = landing && s.LoopI == frames;
        Clear();
        for (s.LoopJ = 1; s.LoopJ <= kNumeralCount; s.LoopJ += 1) {
            const int j = static_cast<int>(s.LoopJ);
            // The step is taken on the landing frame too, so GlideX/Y has moved by all its steps
            // and a later Back glide of the same length retraces the path. The landing changes
            // only what is drawn.
            Step(s, j, sense);
            if (landed) {
                const auto at = static_cast<std::size_t>(j);
                Draw(j, landing->x[at], landing->y[at]);
            } else {
                Draw(j, s.GlideX[j], s.GlideY[j]);
            }
        }
        co_await DrawHandSprites();
    }
}

// The frame count is local here, so unlike GlideNumerals this leaves LoopI and LoopJ alone.
Task Stage::GlideSolo(int sprite, int frames, GlideSense sense, std::optional<Place> landing) {
    StageState& s = state_;
    for (int frame = 1; frame <= frames; ++frame) {
        Step(s, sprite, sense);
        const Place at =
            landing && frame == frames ? *landing : Place{s.GlideX[sprite], s.GlideY[sprite]};
        Clear();
        // The moving sprite is left out, or it would show twice: at home and on its way.
        DrawAtHome(kAllSprites, sprite);
        Draw(sprite, at.x, at.y);
        co_await Present();
    }
}

Task Stage::GlideNumeralsHome() {
    StageState& s = state_;
    const StageGeometry& g = geometry_;
    SetUpGlide({s.GlideX, s.GlideY}, {g.BallX, g.BallY}, kGlideFrames);
    co_await GlideNumerals();
    co_await RedrawStage();
}

// StopShow stays set afterwards; LoadStage clears it for the next show. The caller must return on
// true, since the stage has already been redrawn at home.
BasicTask<bool> Stage::StoppedGlidingHome() {
    if (!state_.StopShow) {
        co_return false;
    }
    co_await GlideNumeralsHome();
    co_return true;
}

Task Stage::MirrorNumeralRing() {
    StageState& s = state_;
    const StageGeometry& g = geometry_;
    // The old ring is kept in FromX/Y because the loop below overwrites RingX/Y before the glide
    // is set up. SavedX/Y is overwritten as well, with the home places.
    CopyPlaces({s.RingX, s.RingY}, s.FromX, s.FromY);
    CopyPlaces({g.BallX, g.BallY}, s.SavedX, s.SavedY);
    Randomize();
    const NumeralMirror& mirror =
        RandomBelow(2) == 0 ? kMirrorAcrossTwelveSix : kMirrorAcrossThreeNine;
    for (int i = 1; i <= kNumeralCount; ++i) {
        // Across the 12-6 axis numeral 1 gets the home place of 11; across the 3-9 axis it gets
        // that of 5.
        const int j = mirror[static_cast<std::size_t>(i)];
        s.RingX[i] = s.SavedX[j];
        s.RingY[i] = s.SavedY[j];
    }
    SetUpGlide({s.FromX, s.FromY}, {s.RingX, s.RingY}, kGlideFrames);
    co_await GlideNumerals();
}

// The caller must have filled SavedX/Y(1 to 12) with the ring to mirror.
void Stage::MirrorAcrossRandomAxis() {
    StageState& s = state_;
    Randomize();
    s.LoopJ = std::floor(12 * Rnd() + 1);
    for (int i = 1; i <= kNumeralCount; ++i) {
        const int j = static_cast<int>(s.LoopJ);
        s.RingX[i] = s.SavedX[j];
        s.RingY[i] = s.SavedY[j];
        // Counting down past 1 wraps to 12, as entry 0 is no numeral's place. With 3 drawn,
        // numerals 1, 2, 3, 4 take places 3, 2, 1, 12.
        s.LoopJ = j == 1 ? kNumeralCount : j - 1;
    }
}

// Places are top-left corners, so only the right and bottom walls subtract Ball_Size: on a stage
// 1000 wide, a ball of 50 stands at x = 950.
Place Stage::WallPlace(Wall wall) {
    const StageGeometry& g = geometry_;
    switch (wall) {
    case Wall::Top:
        return {std::floor(Rnd() * g.StageW), 0};
    case Wall::Right:
        return {g.StageW - g.Ball_Size, std::floor(Rnd() * g.StageH)};
    case Wall::Bottom:
        return {std::floor(Rnd() * g.StageW), g.StageH - g.Ball_Size};
    case Wall::Left:
        break;
    }
    return {0, std::floor(Rnd() * g.StageH)};
}

Place Stage::RingPlace(Place centre, double dialPos, double radius) {
    StageState& s = state_;
    const StageGeometry& g = geometry_;
    s.Angle = DialAngle(dialPos);
    // Floor rounds towards minus infinity, so an offset of -3.2 becomes -4, not -3.
    s.OffsetX = std::floor(std::cos(s.Angle) * radius);
    s.OffsetY = std::floor(std::sin(s.Angle) * radius);
    return {s.OffsetX + centre.x - g.Ball_Size / 2.0, s.OffsetY + centre.y - g.Ball_Size / 2.0};
}

void Stage::LayNumeralsOnRing(Place centre, double radius, StageTable<12>& x, StageTable<12>& y) {
    for (int i = 1; i <= kNumeralCount; ++i) {
        // Neighbouring numerals are five dial positions apart, so numeral 3 lies at 15. Angle and
        // OffsetX/Y are left as numeral 12 set them.
        const Place place = RingPlace(centre, 5 * i, radius);
        x[i] = place.x;
        y[i] = place.y;
    }
}

Place Stage::RandomRingCentre() {
    StageState& s = state_;
    const StageGeometry& g = geometry_;
    Randomize();
    // The + 1 lets the floor reach the far end: with StageW 1000 and RadiusPx 200 the centre runs
    // from 200 to 800.
    s.CircleCX = std::floor(g.RadiusPx + Rnd() * (g.StageW - 2 * g.RadiusPx + 1));
    Randomize();
    s.CircleCY = std::floor(g.RadiusPx + Rnd() * (g.StageH - 2 * g.RadiusPx + 1));
    return {s.CircleCX, s.CircleCY};
}

// SpriteX/Y must already hold the leader's place. The new trail is built in FromX/Y because
// shifting RingX/Y upwards in place would copy one place into all that follow. The old twelfth
// place drops out.
void Stage::ShiftTrailBehindLeader() {
    StageState& s = state_;
    s.FromX[1] = s.SpriteX;
    s.FromY[1] = s.SpriteY;
    for (int k = 1; k < kNumeralCount; ++k) {
        s.FromX[k + 1] = s.RingX[k];
        s.FromY[k + 1] = s.RingY[k];
    }
    CopyPlaces({s.FromX, s.FromY}, s.RingX, s.RingY);
}

namespace {
// The photograph shows only inside the ellipse held in SavedX/Y(0) (left, top) and
// SavedX/Y(1) (width, height).
void ApplyIris(const StageState& s, StageCanvas& canvas) {
    // The edges are rounded, not the width, so each stays within half a pixel of its true place:
    // left 10.4 and width 20.4 give edges 10 and 31, a width of 21.
    const int left = ToPixel(s.SavedX[0]);
    const int top = ToPixel(s.SavedY[0]);
    const int right = ToPixel(s.SavedX[0] + s.SavedX[1]);
    const int bottom = ToPixel(s.SavedY[0] + s.SavedY[1]);
    canvas.showPhotographIn(QRect(left, top, right - left, bottom - top));
}
} // namespace

// Entries 0 and 1 of SavedX/Y serve as the ellipse here, so a ring kept in SavedX/Y loses numeral
// 1's place.
Task Stage::IrisToClock() {
    StageState& s = state_;
    const StageGeometry& g = geometry_;
    // The largest circle of the screen, centred across its width.
    s.SavedX[0] = (g.StageW - g.StageH) / 2;
    s.SavedY[0] = 0;
    s.SavedX[1] = g.StageH;
    s.SavedY[1] = g.StageH;
    // Forty frames onto the circle round the clock: left edge at numeral 9, top at numeral 12.
    const double stepX = (g.BallX[9] - (g.StageW - g.StageH) / 2) / 40;
    const double stepY = g.BallY[12] / 40;
    // After forty steps the diameter is Ball_Size + 2 * RadiusPx, which reaches the outer edges of
    // the balls.
    const double shrink = (g.StageH - (g.Ball_Size + 2 * g.RadiusPx)) / 40;
    for (int frame = 1; frame <= 40; ++frame) {
        s.SavedX[0] += stepX;
        s.SavedY[0] += stepY;
        s.SavedX[1] -= shrink;
        s.SavedY[1] -= shrink;
        ApplyIris(s, canvas_);
        Clear();
        co_await Present();
    }
    // Then the disc of the photograph shrinks inside the ring of balls until it is 20 pixels wide.
    for (int frame = 1; frame <= 50; ++frame) {
        // Moving the corner by 2 while the size loses 4 keeps the centre still.
        s.SavedX[0] += 2;
        s.SavedY[0] += 2;
        s.SavedX[1] -= 4;
        s.SavedY[1] -= 4;
        // Tested before the iris is applied, so a disc that starts 150 wide is last shown at 22.
        // The photograph stays in its last ellipse until HidePhotograph.
        if (s.SavedX[1] < 20) {
            break;
        }
        ApplyIris(s, canvas_);
        Clear();
        DrawAtHome(kAllSprites);
        co_await Present();
    }
}

void Stage::HidePhotograph() {
    canvas_.hidePhotograph();
}

// Any change of the text ends the wait, so it lasts only for what is left of the current second.
Task Stage::WaitForNextSecond() {
    const QString timeMark = time_.timeText();
    while (time_.timeText() == timeMark) {
        co_await platform::Pause(resumer_, kSecondPollInterval);
    }
}

} // namespace quelo
