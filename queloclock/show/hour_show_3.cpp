// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <array>
#include <cmath>

namespace quelo {

namespace {

// Group A, the even numerals 2 to 10, turns clockwise; group B, the odd numerals and 12, turns
// the other way.
constexpr std::array<bool, 13> kInGroupA = {false, false, true,  false, true,  false, true,
                                            false, true,  false, true,  false, false};

// How far group A's radius changes in each frame of a cycle, by LoopI; group B's changes by the
// opposite. A net -5 pixels a cycle for group A and +5 for group B, carried over from cycle to
// cycle.
struct PulseStretch {
    int lastLoopI;
    double changeA;
};
constexpr std::array<PulseStretch, 4> kPulseOf = {{
    {15, -5},
    {30, 10},
    {45, -10},
    {60, 5},
}};

double PulseChangeA(double LoopI) {
    for (const PulseStretch& stretch : kPulseOf) {
        if (LoopI <= stretch.lastLoopI) {
            return stretch.changeA;
        }
    }
    return 0;
}

// Twelve clock places on a ring of a quarter of the screen height round the screen centre.
void LayOutLargeRing(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    stage.LayNumeralsOnRing({g.ScreenCX, g.ScreenCY}, g.StageH / 4, s.SavedX, s.SavedY);
}

} // namespace

Task HourShow3(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;
    std::array<double, 13> PulseR{};
    StageTable<12> DialPos{};

    LayOutLargeRing(stage);
    stage.SetUpGlide({g.BallX, g.BallY}, {s.SavedX, s.SavedY}, kGlideFrames);
    co_await stage.GlideNumerals();
    const bool stoppedGathering = co_await stage.StoppedGlidingHome();
    if (stoppedGathering) {
        co_return;
    }

    for (int i = 1; i <= kNumeralCount; ++i) {
        DialPos[i] = 5 * i;
        PulseR[i] = g.StageH / 4;
        // The numerals stand on the large ring until a cycle moves them; with no cycle at all
        // (a length below 2) the final glide starts from there.
        s.RingX[i] = s.SavedX[i];
        s.RingY[i] = s.SavedY[i];
    }
    double OrbitR = g.StageH / 4;

    const int cycles = static_cast<int>(std::floor(g.M_Loop / 2.0));
    for (CycleNo = 1; CycleNo <= cycles; ++CycleNo) {
        for (s.LoopI = 0; s.LoopI <= 60; s.LoopI += 1) {
            stage.Clear();
            const double changeA = PulseChangeA(s.LoopI);
            for (int j = 1; j <= kNumeralCount; ++j) {
                const bool inA = kInGroupA[static_cast<std::size_t>(j)];
                DialPos[j] += inA ? 1 : -1;
                PulseR[j] += inA ? changeA : -changeA;
                OrbitR = PulseR[j];
                const Place place = stage.RingPlace({g.ScreenCX, g.ScreenCY}, DialPos[j], OrbitR);
                s.GlideX[j] = s.RingX[j] = place.x;
                s.GlideY[j] = s.RingY[j] = place.y;
                stage.Draw(j, s.GlideX[j], s.GlideY[j]);
            }
            co_await stage.DrawHandSprites();
            const bool stoppedTurning = co_await stage.StoppedGlidingHome();
            if (stoppedTurning) {
                co_return;
            }
        }
    }

    stage.SetUpGlide({s.RingX, s.RingY}, {g.BallX, g.BallY}, kGlideFrames);
    co_await stage.GlideNumerals();
    co_await stage.RedrawStage();
}

} // namespace quelo
