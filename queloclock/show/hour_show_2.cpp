// SPDX-License-Identifier: MIT
#include "common/dial.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <array>
#include <cmath>

namespace quelo {

namespace {

// Where the column's middle runs in a cycle: once round a small circle through the screen centre,
// starting at the screen centre for the left and right circles. The centre lies a tenth of the
// screen left, right, above or below the screen centre; the start is a place on that circle.
struct SmallCircle {
    double stepsAcross; // OrbitCX = ScreenCX + stepsAcross x StageW / 10
    double stepsDown;   // OrbitCY = ScreenCY + stepsDown x StageH / 10
    double startPhase;  // dial steps
};
constexpr std::array<SmallCircle, 4> kSmallCircleOf = {{
    {-1, 0, 15},
    {1, 0, 45},
    {0, -1, 30},
    {0, 1, 0},
}};

enum class Turn { Clockwise, CounterClockwise };

// How numeral j turns in a cycle, by TurnMode and SpinDir(j): the whole column one way, or in
// mode 2 each numeral its own way, so that the column opens into a cross.
constexpr std::array<std::array<Turn, 2>, 3> kTurnOf = {{
    {Turn::Clockwise, Turn::Clockwise},
    {Turn::CounterClockwise, Turn::CounterClockwise},
    {Turn::Clockwise, Turn::CounterClockwise},
}};

// Numeral 1 on top, 12 at the bottom, left edges on the screen's middle line, the column centred
// vertically with half a ball between neighbours.
void LayOutColumn(const StageGeometry& g, StageState& s) {
    const double ball = g.Ball_Size;
    for (int i = 1; i <= kNumeralCount; ++i) {
        s.RingX[i] = g.ScreenCX;
    }
    s.RingY[1] = (g.StageH - (11 * ball / 2 + 12 * ball)) / 2;
    for (int i = 2; i <= kNumeralCount; ++i) {
        s.RingY[i] = s.RingY[i - 1] + ball + ball / 2;
    }
}

} // namespace

Task HourShow2(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;
    std::array<int, 13> SpinDir{};
    StageTable<12> NumeralR{};
    int Direction = 0;
    double OrbitCX = 0;
    double OrbitCY = 0;
    double Phase = 0;

    LayOutColumn(g, s);
    stage.SetUpGlide({g.BallX, g.BallY}, {s.RingX, s.RingY}, kGlideFrames);
    co_await stage.GlideNumerals();
    const bool stoppedGathering = co_await stage.StoppedGlidingHome();
    if (stoppedGathering) {
        co_return;
    }

    for (int i = 1; i <= kNumeralCount; ++i) {
        // Into the back buffer only: the first cycle frame clears it.
        stage.Draw(i, s.RingX[i], s.RingY[i]);
        NumeralR[i] = g.ScreenCY - (s.RingY[i] + g.Ball_Size / 2.0);
        stage.Randomize();
        SpinDir[i] = stage.RandomBelow(2);
    }

    for (CycleNo = 1; CycleNo <= g.M_Loop; ++CycleNo) {
        stage.Randomize();
        Direction = stage.RandomBelow(4);
        stage.Randomize();
        const int TurnMode = stage.RandomBelow(3);
        const SmallCircle& circle = kSmallCircleOf[static_cast<std::size_t>(Direction)];
        OrbitCX = g.ScreenCX + circle.stepsAcross * g.StageW / 10;
        OrbitCY = g.ScreenCY + circle.stepsDown * g.StageH / 10;
        Phase = circle.startPhase;

        for (s.LoopI = 0; s.LoopI <= 60; s.LoopI += 2) {
            stage.Clear();
            // The small circle's radius is a tenth of the width in both directions.
            s.Angle = common::DialAngle(Phase);
            s.OffsetX = std::floor(std::cos(s.Angle) * g.StageW / 10);
            s.OffsetY = std::floor(std::sin(s.Angle) * g.StageW / 10);
            s.CircleCX = s.OffsetX + OrbitCX;
            s.CircleCY = s.OffsetY + OrbitCY;
            for (int j = 1; j <= kNumeralCount; ++j) {
                const Turn turn = kTurnOf[static_cast<std::size_t>(TurnMode)]
                                         [static_cast<std::size_t>(SpinDir[j])];
                const Place place =
                    stage.RingPlace({s.CircleCX, s.CircleCY},
                                    turn == Turn::Clockwise ? s.LoopI : 60 - s.LoopI, NumeralR[j]);
                s.GlideX[j] = place.x;
                s.GlideY[j] = place.y;
                stage.Draw(j, s.GlideX[j], s.GlideY[j]);
            }
            co_await stage.DrawHandSprites();
            const bool stoppedSpinning = co_await stage.StoppedGlidingHome();
            if (stoppedSpinning) {
                co_return;
            }
            Phase += 2;
        }
    }

    // From the column, not from the last turned frame.
    stage.SetUpGlide({s.RingX, s.RingY}, {g.BallX, g.BallY}, kGlideFrames);
    co_await stage.GlideNumerals();
    co_await stage.RedrawStage();
}

} // namespace quelo
