#include "queloclock/show/stage.h"

#include "platform/event_pump.h"
#include "platform/random_source.h"
#include "platform/time_source.h"
#include "queloclock/face/ring_geometry.h"

#include <algorithm>
#include <cmath>

namespace quelo {

namespace {

// Far beyond any screen, but safe to convert: a wild place is clipped, never undefined.
constexpr double kPixelLimit = 1 << 28;

int ToPixel(double value) {
    return RoundHalfEven(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// Where numeral i goes when the ring is mirrored across the 3-9 axis (3 and 9 stay).
constexpr std::array<int, 13> kMirrorAcrossThreeNine = {0, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6};

} // namespace

Stage::Stage(StageState& state, StageCanvas& canvas, platform::RandomSource& random,
             const platform::TimeSource& time, platform::EventPump& events)
    : state_(state), canvas_(canvas), random_(random), time_(time), events_(events) {}

void Stage::Clear() {
    canvas_.clear();
}

void Stage::Draw(int sprite, double x, double y) {
    canvas_.drawSprite(sprite, {ToPixel(x), ToPixel(y)});
}

void Stage::DrawZoomed(int sprite, double x, double y, double size) {
    const int edge = ToPixel(size);
    if (edge != 0) {
        canvas_.drawZoomedSprite(sprite, {ToPixel(x), ToPixel(y)}, edge);
    }
}

void Stage::Present() {
    canvas_.present();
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

void Stage::RedrawStage() {
    StageState& s = state_;
    canvas_.beginRedraw();
    Clear();
    for (s.LoopI = 1; s.LoopI <= kSpriteCount; s.LoopI += 1) {
        const int i = static_cast<int>(s.LoopI);
        Draw(i, s.BallX[i], s.BallY[i]);
    }
    Present();
}

void Stage::DrawHandSprites() {
    StageState& s = state_;
    for (int i = 13; i <= 15; ++i) {
        Draw(i, s.BallX[i], s.BallY[i]);
    }
    Present();
}

void Stage::GlideNumerals() {
    StageState& s = state_;
    for (s.LoopI = 1; s.LoopI <= 20; s.LoopI += 1) {
        Clear();
        for (s.LoopJ = 1; s.LoopJ <= 12; s.LoopJ += 1) {
            const int j = static_cast<int>(s.LoopJ);
            s.GlideX[j] -= s.GlideStepX[j];
            s.GlideY[j] -= s.GlideStepY[j];
            Draw(j, s.GlideX[j], s.GlideY[j]);
        }
        DrawHandSprites();
    }
}

void Stage::MirrorNumeralRing() {
    StageState& s = state_;
    for (int i = 1; i <= 12; ++i) {
        s.FromX[i] = s.RingX[i];
        s.FromY[i] = s.RingY[i];
        s.SavedX[i] = s.BallX[i];
        s.SavedY[i] = s.BallY[i];
    }
    Randomize();
    const bool acrossTwelveSix = RandomBelow(2) == 0;
    for (int i = 1; i <= 12; ++i) {
        const int j = acrossTwelveSix ? (i == 12 ? 12 : 12 - i) : kMirrorAcrossThreeNine[i];
        s.RingX[i] = s.SavedX[j];
        s.RingY[i] = s.SavedY[j];
    }
    for (int i = 1; i <= 12; ++i) {
        s.GlideStepX[i] = (s.FromX[i] - s.RingX[i]) / 20;
        s.GlideStepY[i] = (s.FromY[i] - s.RingY[i]) / 20;
        s.GlideX[i] = s.FromX[i];
        s.GlideY[i] = s.FromY[i];
    }
    GlideNumerals();
}

void Stage::applyIris() {
    const StageState& s = state_;
    const int left = ToPixel(s.SavedX[0]);
    const int top = ToPixel(s.SavedY[0]);
    const int right = ToPixel(s.SavedX[0] + s.SavedX[1]);
    const int bottom = ToPixel(s.SavedY[0] + s.SavedY[1]);
    canvas_.showPhotographIn(QRect(left, top, right - left, bottom - top));
}

void Stage::IrisToClock() {
    StageState& s = state_;
    // The largest circle of the screen, centred across its width.
    s.SavedX[0] = (s.StageW - s.StageH) / 2;
    s.SavedY[0] = 0;
    s.SavedX[1] = s.StageH;
    s.SavedY[1] = s.StageH;
    // Forty frames onto the circle round the clock: left edge at numeral 9, top at numeral 12.
    s.IrisStepX = (s.BallX[9] - (s.StageW - s.StageH) / 2) / 40;
    s.IrisStepY = s.BallY[12] / 40;
    s.IrisShrink = (s.StageH - (s.Ball_Size + 2 * s.RadiusPx)) / 40;
    for (s.FrameNo = 1; s.FrameNo <= 40; s.FrameNo += 1) {
        s.SavedX[0] += s.IrisStepX;
        s.SavedY[0] += s.IrisStepY;
        s.SavedX[1] -= s.IrisShrink;
        s.SavedY[1] -= s.IrisShrink;
        applyIris();
        Clear();
        Present();
    }
    // Then the disc of the photograph shrinks inside the ring of balls until it is 20 pixels wide.
    for (s.FrameNo = 1; s.FrameNo <= 50; s.FrameNo += 1) {
        s.SavedX[0] += 2;
        s.SavedY[0] += 2;
        s.SavedX[1] -= 4;
        s.SavedY[1] -= 4;
        if (s.SavedX[1] < 20) {
            break;
        }
        applyIris();
        Clear();
        for (s.LoopI = 1; s.LoopI <= kSpriteCount; s.LoopI += 1) {
            const int i = static_cast<int>(s.LoopI);
            Draw(i, s.BallX[i], s.BallY[i]);
        }
        Present();
    }
}

void Stage::HidePhotograph() {
    canvas_.hidePhotograph();
}

void Stage::WaitForNextSecond() {
    StageState& s = state_;
    s.TimeMark = time_.timeText();
    while (time_.timeText() == s.TimeMark) {
        events_.processFor(static_cast<int>(kSecondPollInterval.count()));
    }
}

} // namespace quelo
