// SPDX-License-Identifier: MIT
#include "common/dial.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quelo {

namespace {

using common::DialAngle;

// The twelve numerals form a wheel that bounces about the screen along the diagonals while it
// swells to three times the ring radius and shrinks back, its numerals growing with it.
class BouncingWheel {
  public:
    explicit BouncingWheel(Stage& stage) : stage_(stage), g_(stage.geometry()), s_(stage.state()) {}

    Task Play();

  private:
    // One radius sequence of the wheel: R, R + 5, ... up to 3R, or 3R, 3R - 5, ... down to R.
    // The radius is accumulated by repeated addition, as the frames see it.
    template <typename Frame> Task Swell(Frame frame);
    template <typename Frame> Task Shrink(Frame frame);
    int ShrinkFrames() const;

    // The zoom of the numerals on a wheel of radius r: 0.8 on the ring radius. A ring of no
    // radius has only that one radius, so it keeps the ring's zoom.
    double ZoomOf(double r) const { return g_.RadiusPx == 0 ? 0.8 : 0.8 * r / g_.RadiusPx; }

    // Moves the wheel centre by the motion, turning at an edge. The margin is the ring radius,
    // not the wheel's, and the test looks where the centre would go with the old direction.
    void BounceStep();
    // Numerals 1 to 12 zoomed to z round (x0, y0) at radius r; their corners go to GlideX/Y.
    void PlaceWheel(double x0, double y0, double r, double z);

    Stage& stage_;
    const StageGeometry& g_;
    StageState& s_;
    int CycleNo = 0;
    // The wheel centre, 16-bit integers; the motion along each axis, +v or -v.
    int cx = 0;
    int cy = 0;
    int dx = 0;
    int dy = 0;
};

template <typename Frame> Task BouncingWheel::Swell(Frame frame) {
    for (double OrbitR = g_.RadiusPx; OrbitR <= 3 * g_.RadiusPx; OrbitR += 5) {
        co_await frame(OrbitR);
    }
}

template <typename Frame> Task BouncingWheel::Shrink(Frame frame) {
    for (double OrbitR = 3 * g_.RadiusPx; OrbitR >= g_.RadiusPx; OrbitR -= 5) {
        co_await frame(OrbitR);
    }
}

int BouncingWheel::ShrinkFrames() const {
    int frames = 0;
    for (double r = 3 * g_.RadiusPx; r >= g_.RadiusPx; r -= 5) {
        ++frames;
    }
    return frames;
}

void BouncingWheel::BounceStep() {
    const double R = g_.RadiusPx;
    const int nx = ToInt16(cx + dx);
    if (nx + R > g_.StageW) {
        dx = -std::abs(dx);
    } else if (nx - R < 0) {
        dx = std::abs(dx);
    }
    cx = ToInt16(cx + dx);
    const int ny = ToInt16(cy + dy);
    if (ny + R > g_.StageH) {
        dy = -std::abs(dy);
    } else if (ny - R < 0) {
        dy = std::abs(dy);
    }
    cy = ToInt16(cy + dy);
}

void BouncingWheel::PlaceWheel(double x0, double y0, double r, double z) {
    const double size = z * g_.Ball_Size;
    for (int i = 1; i <= kNumeralCount; ++i) {
        s_.Angle = DialAngle(5 * i);
        s_.OffsetX = std::floor(std::cos(s_.Angle) * r);
        s_.OffsetY = std::floor(std::sin(s_.Angle) * r);
        s_.GlideX[i] = (x0 + s_.OffsetX) - size / 2;
        s_.GlideY[i] = (y0 + s_.OffsetY) - size / 2;
        stage_.DrawZoomed(i, s_.GlideX[i], s_.GlideY[i], size);
    }
}

Task BouncingWheel::Play() {
    // The stage stretches sprites by whole pixel rows and columns, never blending.
    cx = ToInt16(g_.ClockCX);
    cy = ToInt16(g_.ClockCY);
    stage_.Randomize();
    const int v = static_cast<int>(std::floor(7 * stage_.Rnd() + 4));
    dx = v;
    dy = v;
    const auto bouncingFrame = [&](double r) -> Task {
        stage_.Clear();
        BounceStep();
        PlaceWheel(cx, cy, r, ZoomOf(r));
        co_await stage_.DrawHandSprites();
    };
    for (CycleNo = 1; CycleNo <= g_.M_Loop; ++CycleNo) {
        co_await Swell([&](double r) -> Task {
            co_await bouncingFrame(r);
            // A press makes this cycle the last; the swell runs on to its end.
            if (s_.StopShow) {
                CycleNo = g_.M_Loop;
            }
        });
        if (CycleNo == g_.M_Loop) {
            // The last shrink carries the wheel straight onto the clock centre in its N frames;
            // no bouncing, and a press changes nothing. (A negative ring radius has no shrink
            // frames, so no step is taken.)
            const int N = std::max(ShrinkFrames(), 1);
            const double ux = (cx - g_.ClockCX) / N;
            const double uy = (cy - g_.ClockCY) / N;
            s_.CircleCX = cx;
            s_.CircleCY = cy;
            co_await Shrink([&](double r) -> Task {
                stage_.Clear();
                s_.CircleCX -= ux;
                s_.CircleCY -= uy;
                PlaceWheel(s_.CircleCX, s_.CircleCY, r, ZoomOf(r));
                co_await stage_.DrawHandSprites();
            });
            break;
        }
        co_await Shrink(bouncingFrame);
        if (s_.StopShow) {
            // The numerals, at full size again, glide home from their last zoomed corners.
            co_await stage_.GlideNumeralsHome();
            co_return;
        }
    }
    co_await stage_.RedrawStage();
}

} // namespace

Task HourShow5(Stage& stage) {
    BouncingWheel wheel(stage);
    co_await wheel.Play();
}

} // namespace quelo
