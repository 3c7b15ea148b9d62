// SPDX-License-Identifier: MIT
#include "common/dial.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quelo {

namespace {

// The spin sense, kept in Phase.
constexpr double kClockwise = 0;
constexpr double kCounterClockwise = 1;

struct Heading {
    bool right;
    bool down;
    friend bool operator==(const Heading&, const Heading&) = default;
};

Heading HeadingOf(double velX, double velY) {
    return {velX > 0, velY > 0};
}

// The bounces that turn the path counter-clockwise on the screen: off the bottom edge going
// right, the right edge going up, the top edge going left, the left edge going down. After one of
// them the face spins clockwise, as a wheel rolling along that edge would.
struct Bounce {
    Heading before;
    Heading after;
};
constexpr std::array<Bounce, 4> kClockwiseRolls = {{
    {{true, true}, {true, false}},
    {{true, false}, {false, false}},
    {{false, false}, {false, true}},
    {{false, true}, {true, true}},
}};

// The spin after a bounce: clockwise for a roll of the table, counter-clockwise for any other,
// a corner hit that reverses both velocities among them.
double SpinAfter(Heading before, Heading after) {
    const bool rolls =
        std::any_of(kClockwiseRolls.begin(), kClockwiseRolls.end(),
                    [&](const Bounce& b) { return b.before == before && b.after == after; });
    return rolls ? kClockwise : kCounterClockwise;
}

// The face's centre moving along one axis; a move that would take its circle past the far or
// the near edge reverses the velocity. Returns whether it bounced.
bool MoveAlong(double& vel, int faceC, double radius, double stageSize, int& nextC) {
    bool bounced = false;
    const int TryPos = ToInt16(vel + faceC);
    if (radius + TryPos > stageSize) {
        vel = -std::abs(vel);
        bounced = true;
    } else if (TryPos - radius < 0) {
        vel = std::abs(vel);
        bounced = true;
    }
    nextC = ToInt16(vel + faceC);
    return bounced;
}

} // namespace

Task HourShow4(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;

    double Phase = kClockwise;
    StageTable<12> DialPos{};
    int FaceCX = ToInt16(g.ClockCX);
    int FaceCY = ToInt16(g.ClockCY);
    stage.Randomize();
    const double Speed = std::floor(7 * stage.Rnd() + 4);
    double VelX = Speed;
    double VelY = Speed;
    double PrevVelX = Speed;
    double PrevVelY = Speed;
    CycleNo = 0;
    for (int i = 1; i <= kNumeralCount; ++i) {
        DialPos[i] = 5 * i;
        // A stop before the first frame ends with the mirror glide from the clock as it stands.
        s.RingX[i] = g.BallX[i];
        s.RingY[i] = g.BallY[i];
    }
    // A length below 1 can only come from a hand-edited store: it ends after the first frame.
    const int bouncesToEnd = std::max<int>(g.M_Loop, 0);

    while (!s.StopShow) {
        int NextCX = 0;
        int NextCY = 0;
        const bool bouncedX = MoveAlong(VelX, FaceCX, g.RadiusPx, g.StageW, NextCX);
        const bool bouncedY = MoveAlong(VelY, FaceCY, g.RadiusPx, g.StageH, NextCY);
        const int Bounced = (bouncedX || bouncedY) ? 1 : 0;
        FaceCX = NextCX;
        FaceCY = NextCY;
        if (Bounced == 1) {
            Phase = SpinAfter(HeadingOf(PrevVelX, PrevVelY), HeadingOf(VelX, VelY));
            PrevVelX = VelX;
            PrevVelY = VelY;
            CycleNo += 1;
        }

        stage.Clear();
        for (int j = 1; j <= kNumeralCount; ++j) {
            DialPos[j] += Phase == kClockwise ? 1 : -1;
            const auto [PlaceX, PlaceY] = stage.RingPlace(
                {static_cast<double>(NextCX), static_cast<double>(NextCY)}, DialPos[j], g.RadiusPx);
            s.RingX[j] = PlaceX;
            s.RingY[j] = PlaceY;
            stage.Draw(j, PlaceX, PlaceY);
        }
        co_await stage.DrawHandSprites();
        // The count grows by at most one a frame, so for a positive length this is the frame of
        // that bounce exactly.
        if (CycleNo >= bouncesToEnd) {
            break;
        }
    }

    co_await stage.MirrorNumeralRing();
    co_await stage.RedrawStage();
}

} // namespace quelo
