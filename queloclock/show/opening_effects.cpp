#include "queloclock/show/opening_effects.h"

#include "queloclock/face/ring_geometry.h"
#include "queloclock/show/stage.h"

#include <cmath>

namespace quelo {

namespace {

enum Wall : int { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

void DrawOthersAtHome(Stage& stage, int h) {
    const StageState& s = stage.state();
    for (int j = 1; j <= kSpriteCount; ++j) {
        if (j != h) {
            stage.Draw(j, s.BallX[j], s.BallY[j]);
        }
    }
}

void SoloFrame(Stage& stage, int h, double x, double y) {
    stage.Clear();
    DrawOthersAtHome(stage, h);
    stage.Draw(h, x, y);
    stage.Present();
}

void ZoomedSoloFrame(Stage& stage, int h, double x, double y, double size) {
    stage.Clear();
    DrawOthersAtHome(stage, h);
    stage.DrawZoomed(h, x, y, size);
    stage.Present();
}

// A random point on the wall, where a normal-size sprite stands inside the screen.
void TakeWallPoint(Stage& stage, int h, int wall) {
    StageState& s = stage.state();
    switch (wall) {
    case kTop:
        s.TargetX[h] = std::floor(stage.Rnd() * s.StageW);
        s.TargetY[h] = 0;
        break;
    case kRight:
        s.TargetX[h] = s.StageW - s.Ball_Size;
        s.TargetY[h] = std::floor(stage.Rnd() * s.StageH);
        break;
    case kBottom:
        s.TargetX[h] = std::floor(stage.Rnd() * s.StageW);
        s.TargetY[h] = s.StageH - s.Ball_Size;
        break;
    default:
        s.TargetX[h] = 0;
        s.TargetY[h] = std::floor(stage.Rnd() * s.StageH);
        break;
    }
}

double CentrePlaceX(const StageState& s) {
    return s.ScreenCX - s.Ball_Size / 2.0;
}
double CentrePlaceY(const StageState& s) {
    return s.ScreenCY - s.Ball_Size / 2.0;
}

// Ten solo frames from (GlideX, GlideY) by the steps; with landOnEnd the tenth frame stands
// exactly on the end place instead of the last glide place.
void GlideSolo(Stage& stage, int h, bool landOnEnd, double endX, double endY) {
    StageState& s = stage.state();
    for (int frame = 1; frame <= 10; ++frame) {
        s.GlideX[h] -= s.GlideStepX[h];
        s.GlideY[h] -= s.GlideStepY[h];
        if (landOnEnd && frame == 10) {
            SoloFrame(stage, h, endX, endY);
        } else {
            SoloFrame(stage, h, s.GlideX[h], s.GlideY[h]);
        }
    }
}

// Sets up a ten-frame glide of sprite h from one place to another.
void StartSoloGlide(StageState& s, int h, double fromX, double fromY, double toX, double toY) {
    s.GlideStepX[h] = (fromX - toX) / 10;
    s.GlideStepY[h] = (fromY - toY) / 10;
    s.GlideX[h] = fromX;
    s.GlideY[h] = fromY;
}

// The numeral grows at the centre of the screen to ten times its size, holds until the next
// whole second, shrinks back and lands at the centre place.
void ZoomAct(Stage& stage, int h) {
    StageState& s = stage.state();
    const auto frame = [&] {
        s.SpriteX = s.ScreenCX - s.ZoomSize / 2;
        s.SpriteY = s.ScreenCY - s.ZoomSize / 2;
        ZoomedSoloFrame(stage, h, s.SpriteX, s.SpriteY, s.ZoomSize);
    };
    for (s.ZoomSize = s.Ball_Size; s.ZoomSize <= 10.0 * s.Ball_Size; s.ZoomSize += 20) {
        frame();
    }
    stage.WaitForNextSecond();
    for (s.ZoomSize = 10.0 * s.Ball_Size; s.ZoomSize >= s.Ball_Size; s.ZoomSize -= 20) {
        frame();
    }
    stage.Draw(h, CentrePlaceX(s), CentrePlaceY(s));
    stage.Present();
}

// One of the two walls on the far side of the screen from the home place; a place on a middle
// line counts as the left or upper half.
int FarWall(const StageState& s, int h, int coin) {
    const bool right = s.BallX[h] > s.ScreenCX;
    const bool lower = s.BallY[h] > s.ScreenCY;
    if (right && lower) {
        return coin == 0 ? kTop : kLeft;
    }
    if (right) {
        return coin == 0 ? kBottom : kLeft;
    }
    if (lower) {
        return coin == 0 ? kTop : kRight;
    }
    return coin == 0 ? kRight : kBottom;
}

// Places numeral h on a circle of radius r round (cx, cy) at its dial position; one solo frame.
void SpiralFrame(Stage& stage, int h, double r, double cx, double cy) {
    StageState& s = stage.state();
    s.Angle = DialAngle(s.DialPos[h]);
    const QPoint offset = PolarOffset(s.Angle, r);
    s.OffsetX = offset.x();
    s.OffsetY = offset.y();
    s.MoverX = s.OffsetX + cx - s.Ball_Size / 2.0;
    s.MoverY = s.OffsetY + cy - s.Ball_Size / 2.0;
    SoloFrame(stage, h, s.MoverX, s.MoverY);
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

void HourBallZoom(Stage& stage) {
    StageState& s = stage.state();
    const int h = s.StageHour;
    stage.Randomize();
    s.Direction = FarWall(s, h, stage.RandomBelow(2));
    stage.Randomize();
    TakeWallPoint(stage, h, s.Direction);
    StartSoloGlide(s, h, s.BallX[h], s.BallY[h], s.TargetX[h], s.TargetY[h]);
    GlideSolo(stage, h, false, 0, 0);
    StartSoloGlide(s, h, s.TargetX[h], s.TargetY[h], CentrePlaceX(s), CentrePlaceY(s));
    GlideSolo(stage, h, true, CentrePlaceX(s), CentrePlaceY(s));
    ZoomAct(stage, h);
    stage.Randomize();
    TakeWallPoint(stage, h, stage.RandomBelow(4));
    StartSoloGlide(s, h, CentrePlaceX(s), CentrePlaceY(s), s.TargetX[h], s.TargetY[h]);
    GlideSolo(stage, h, false, 0, 0);
    StartSoloGlide(s, h, s.TargetX[h], s.TargetY[h], s.BallX[h], s.BallY[h]);
    GlideSolo(stage, h, true, s.BallX[h], s.BallY[h]);
    stage.RedrawStage();
}

void HourBallSpiral(Stage& stage) {
    StageState& s = stage.state();
    const int h = s.StageHour;
    // The circle's centre moves a sixtieth of the way from the clock to the screen centre a frame.
    s.GlideX[h] = s.ClockCX;
    s.GlideY[h] = s.ClockCY;
    s.GlideStepX[h] = 3 * (s.ClockCX - s.ScreenCX) / 180;
    s.GlideStepY[h] = 3 * (s.ClockCY - s.ScreenCY) / 180;
    s.DialPos[h] = 5 * h;
    stage.Randomize();
    const int turn = stage.RandomBelow(2) == 0 ? 3 : -3;

    for (s.LoopI = 0; s.LoopI <= 180; s.LoopI += 3) {
        s.DialPos[h] += turn;
        s.GlideX[h] -= s.GlideStepX[h];
        s.GlideY[h] -= s.GlideStepY[h];
        SpiralFrame(stage, h, s.RadiusPx, s.GlideX[h], s.GlideY[h]);
    }
    s.NumeralR[h] = s.RadiusPx;
    s.RadiusStep = 3 * s.RadiusPx / 90;
    for (s.LoopI = 0; s.LoopI <= 90; s.LoopI += 3) {
        s.DialPos[h] += turn;
        s.NumeralR[h] -= s.RadiusStep;
        SpiralFrame(stage, h, s.NumeralR[h], s.ScreenCX, s.ScreenCY);
    }
    stage.Draw(h, CentrePlaceX(s), CentrePlaceY(s));
    stage.Present();
    ZoomAct(stage, h);
    for (s.LoopI = 90; s.LoopI >= 0; s.LoopI -= 3) {
        s.DialPos[h] -= turn;
        s.NumeralR[h] += s.RadiusStep;
        SpiralFrame(stage, h, s.NumeralR[h], s.ScreenCX, s.ScreenCY);
    }
    for (s.LoopI = 180; s.LoopI >= 0; s.LoopI -= 3) {
        s.DialPos[h] -= turn;
        s.GlideX[h] += s.GlideStepX[h];
        s.GlideY[h] += s.GlideStepY[h];
        SpiralFrame(stage, h, s.RadiusPx, s.GlideX[h], s.GlideY[h]);
    }
    stage.RedrawStage();
}

void HourBallOrbit(Stage& stage, int mode) {
    StageState& s = stage.state();
    const int h = s.StageHour;
    s.AxisX = 0.8 * s.StageW / 2;
    s.AxisY = 0.3 * s.StageH / 2;
    // The path starts at its right end, at normal size.
    s.CircleCX = s.ScreenCX + s.AxisX - s.Ball_Size / 2.0;
    s.CircleCY = s.ScreenCY - s.Ball_Size / 2.0;
    StartSoloGlide(s, h, s.BallX[h], s.BallY[h], s.CircleCX, s.CircleCY);
    GlideSolo(stage, h, false, 0, 0);

    for (s.CycleNo = 1; s.CycleNo <= 2; ++s.CycleNo) {
        s.Scale = 1;
        for (double a = 0; a <= kFullTurn; a += 0.05) {
            s.Scale += ScaleChange(mode, a);
            stage.Clear();
            DrawOthersAtHome(stage, h);
            s.CircleCX = std::cos(a) * s.AxisX + s.ScreenCX - s.Scale * s.Ball_Size / 2;
            s.CircleCY = std::sin(a) * s.AxisY + s.ScreenCY - s.Scale * s.Ball_Size / 2;
            stage.DrawZoomed(h, s.CircleCX, s.CircleCY, s.Scale * s.Ball_Size);
            stage.Present();
            if (s.StopShow) {
                stage.RedrawStage();
                return;
            }
        }
    }
    // Home from where the path started (the laps leave the glide place alone).
    for (int frame = 1; frame <= 10; ++frame) {
        s.GlideX[h] += s.GlideStepX[h];
        s.GlideY[h] += s.GlideStepY[h];
        if (frame == 10) {
            SoloFrame(stage, h, s.BallX[h], s.BallY[h]);
        } else {
            SoloFrame(stage, h, s.GlideX[h], s.GlideY[h]);
        }
    }
    stage.RedrawStage();
}

} // namespace quelo
