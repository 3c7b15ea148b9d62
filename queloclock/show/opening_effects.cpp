// SPDX-License-Identifier: MIT
#include "queloclock/show/opening_effects.h"

#include "queloclock/face/ring_geometry.h"
#include "queloclock/show/stage.h"

#include <cmath>

namespace quelo {

namespace {

Place CentrePlace(const StageGeometry& g) {
    return {g.ScreenCX - g.Ball_Size / 2.0, g.ScreenCY - g.Ball_Size / 2.0};
}

Place HomeOf(const StageGeometry& g, int h) {
    return {g.BallX[h], g.BallY[h]};
}

Task ZoomedSoloFrame(Stage& stage, int h, double x, double y, double size) {
    stage.Clear();
    stage.DrawAtHome(kAllSprites, h);
    stage.DrawZoomed(h, x, y, size);
    co_await stage.Present();
}

// The numeral grows at the centre of the screen to ten times its size, holds until the next
// whole second, shrinks back and lands at the centre place.
Task ZoomAct(Stage& stage, int h) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    const auto frame = [&](double zoomSize) -> Task {
        s.SpriteX = g.ScreenCX - zoomSize / 2;
        s.SpriteY = g.ScreenCY - zoomSize / 2;
        co_await ZoomedSoloFrame(stage, h, s.SpriteX, s.SpriteY, zoomSize);
    };
    for (double zoomSize = g.Ball_Size; zoomSize <= 10.0 * g.Ball_Size; zoomSize += 20) {
        co_await frame(zoomSize);
    }
    co_await stage.WaitForNextSecond();
    for (double zoomSize = 10.0 * g.Ball_Size; zoomSize >= g.Ball_Size; zoomSize -= 20) {
        co_await frame(zoomSize);
    }
    const Place centre = CentrePlace(g);
    stage.Draw(h, centre.x, centre.y);
    co_await stage.Present();
}

// One of the two walls on the far side of the screen from the home place; a place on a middle
// line counts as the left or upper half.
Wall FarWall(const StageGeometry& g, int h, int coin) {
    const bool right = g.BallX[h] > g.ScreenCX;
    const bool lower = g.BallY[h] > g.ScreenCY;
    if (right && lower) {
        return coin == 0 ? Wall::Top : Wall::Left;
    }
    if (right) {
        return coin == 0 ? Wall::Bottom : Wall::Left;
    }
    if (lower) {
        return coin == 0 ? Wall::Top : Wall::Right;
    }
    return coin == 0 ? Wall::Right : Wall::Bottom;
}

// Places numeral h on a circle of radius r round (cx, cy) at its dial position; one solo frame.
Task SpiralFrame(Stage& stage, int h, double dialPos, double r, double cx, double cy) {
    const Place mover = stage.RingPlace({cx, cy}, dialPos, r);
    stage.Clear();
    stage.DrawAtHome(kAllSprites, h);
    stage.Draw(h, mover.x, mover.y);
    co_await stage.Present();
}

constexpr double kHalfTurn = 3.14159265358979;
constexpr double kThreeQuarterTurn = 4.712388980384685;

// How much the orbiting numeral's scale changes at angle a; quarters include their bounds and
// the first that matches wins.
double ScaleChange(int mode, double a) {
    const bool growing = mode == 1;
    if (a >= 0 && a <= kQuarterTurn) {
        return growing ? 0.1 : -0.08;
    }
    if (a >= kQuarterTurn && a <= kHalfTurn) {
        return growing ? -0.1 : 0.08;
    }
    if (a >= kHalfTurn && a <= kThreeQuarterTurn) {
        return growing ? -0.02 : -0.08;
    }
    return growing ? 0.02 : 0.08;
}

} // namespace

Task HourBallZoom(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    const int h = s.StageHour;
    stage.Randomize();
    const Wall Direction = FarWall(g, h, stage.RandomBelow(2));
    stage.Randomize();
    // A random point on the wall, kept as numeral h's target.
    Place Target = stage.WallPlace(Direction);
    stage.SetUpGlide(h, HomeOf(g, h), Target, 10);
    co_await stage.GlideSolo(h, 10, GlideSense::Forward);
    stage.SetUpGlide(h, Target, CentrePlace(g), 10);
    co_await stage.GlideSolo(h, 10, GlideSense::Forward, CentrePlace(g));
    co_await ZoomAct(stage, h);
    stage.Randomize();
    Target = stage.WallPlace(static_cast<Wall>(stage.RandomBelow(4)));
    stage.SetUpGlide(h, CentrePlace(g), Target, 10);
    co_await stage.GlideSolo(h, 10, GlideSense::Forward);
    stage.SetUpGlide(h, Target, HomeOf(g, h), 10);
    co_await stage.GlideSolo(h, 10, GlideSense::Forward, HomeOf(g, h));
    co_await stage.RedrawStage();
}

Task HourBallSpiral(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    const int h = s.StageHour;
    // The circle's centre moves a sixtieth of the way from the clock to the screen centre a frame.
    s.GlideX[h] = g.ClockCX;
    s.GlideY[h] = g.ClockCY;
    s.GlideStepX[h] = 3 * (g.ClockCX - g.ScreenCX) / 180;
    s.GlideStepY[h] = 3 * (g.ClockCY - g.ScreenCY) / 180;
    double DialPos = 5 * h;
    stage.Randomize();
    const int turn = stage.RandomBelow(2) == 0 ? 3 : -3;

    for (s.LoopI = 0; s.LoopI <= 180; s.LoopI += 3) {
        DialPos += turn;
        s.GlideX[h] -= s.GlideStepX[h];
        s.GlideY[h] -= s.GlideStepY[h];
        co_await SpiralFrame(stage, h, DialPos, g.RadiusPx, s.GlideX[h], s.GlideY[h]);
    }
    double NumeralR = g.RadiusPx;
    const double radiusStep = 3 * g.RadiusPx / 90;
    for (s.LoopI = 0; s.LoopI <= 90; s.LoopI += 3) {
        DialPos += turn;
        NumeralR -= radiusStep;
        co_await SpiralFrame(stage, h, DialPos, NumeralR, g.ScreenCX, g.ScreenCY);
    }
    const Place centre = CentrePlace(g);
    stage.Draw(h, centre.x, centre.y);
    co_await stage.Present();
    co_await ZoomAct(stage, h);
    for (s.LoopI = 90; s.LoopI >= 0; s.LoopI -= 3) {
        DialPos -= turn;
        NumeralR += radiusStep;
        co_await SpiralFrame(stage, h, DialPos, NumeralR, g.ScreenCX, g.ScreenCY);
    }
    for (s.LoopI = 180; s.LoopI >= 0; s.LoopI -= 3) {
        DialPos -= turn;
        s.GlideX[h] += s.GlideStepX[h];
        s.GlideY[h] += s.GlideStepY[h];
        co_await SpiralFrame(stage, h, DialPos, g.RadiusPx, s.GlideX[h], s.GlideY[h]);
    }
    co_await stage.RedrawStage();
}

Task HourBallOrbit(Stage& stage, int mode) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;
    const int h = s.StageHour;
    const double axisX = 0.8 * g.StageW / 2;
    const double axisY = 0.3 * g.StageH / 2;
    // The path starts at its right end, at normal size.
    s.CircleCX = g.ScreenCX + axisX - g.Ball_Size / 2.0;
    s.CircleCY = g.ScreenCY - g.Ball_Size / 2.0;
    stage.SetUpGlide(h, HomeOf(g, h), {s.CircleCX, s.CircleCY}, 10);
    co_await stage.GlideSolo(h, 10, GlideSense::Forward);

    for (CycleNo = 1; CycleNo <= 2; ++CycleNo) {
        double scale = 1;
        for (double a = 0; a <= kFullTurn; a += 0.05) {
            scale += ScaleChange(mode, a);
            stage.Clear();
            stage.DrawAtHome(kAllSprites, h);
            s.CircleCX = std::cos(a) * axisX + g.ScreenCX - scale * g.Ball_Size / 2;
            s.CircleCY = std::sin(a) * axisY + g.ScreenCY - scale * g.Ball_Size / 2;
            stage.DrawZoomed(h, s.CircleCX, s.CircleCY, scale * g.Ball_Size);
            co_await stage.Present();
            if (s.StopShow) {
                co_await stage.RedrawStage();
                co_return;
            }
        }
    }
    // Home from where the path started (the laps leave the glide place alone).
    co_await stage.GlideSolo(h, 10, GlideSense::Back, HomeOf(g, h));
    co_await stage.RedrawStage();
}

} // namespace quelo
