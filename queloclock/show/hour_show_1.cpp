// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <cmath>

namespace quelo {

namespace {

// A random point on one of the four edges for each numeral. The free coordinate runs to the far
// end of the edge, so a numeral may stand partly beyond the screen.
void ScatterToWalls(Stage& stage, StageTable<12>& TargetX, StageTable<12>& TargetY) {
    for (int i = 1; i <= kNumeralCount; ++i) {
        stage.Randomize();
        const Place wall = stage.WallPlace(static_cast<Wall>(stage.RandomBelow(4)));
        TargetX[i] = wall.x;
        TargetY[i] = wall.y;
    }
}

// The ring in SavedX/Y crosses over to its mirror image across a random one of its twelve
// symmetry axes (10 frames) and comes back (10 frames). RingX/Y keep the mirrored places.
Task SwapAndBack(Stage& stage) {
    StageState& s = stage.state();
    CopyPlaces({s.SavedX, s.SavedY}, s.FromX, s.FromY);
    stage.MirrorAcrossRandomAxis();
    stage.SetUpGlide({s.FromX, s.FromY}, {s.RingX, s.RingY}, 10);
    co_await stage.GlideNumerals(10, GlideSense::Forward);
    co_await stage.GlideNumerals(10, GlideSense::Back);
}

// A new ring of the usual radius round a random centre at least RadiusPx from every edge.
void BuildNewRing(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    const Place centre = stage.RandomRingCentre();
    stage.LayNumeralsOnRing(centre, g.RadiusPx, s.SavedX, s.SavedY);
}

} // namespace

Task HourShow1(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;
    StageTable<12> TargetX{};
    StageTable<12> TargetY{};
    for (CycleNo = 1; CycleNo <= g.M_Loop; ++CycleNo) {
        for (int i = 1; i <= kNumeralCount; ++i) {
            s.RingX[i] = CycleNo == 1 ? g.BallX[i] : s.SavedX[i];
            s.RingY[i] = CycleNo == 1 ? g.BallY[i] : s.SavedY[i];
        }
        ScatterToWalls(stage, TargetX, TargetY);
        stage.SetUpGlide({s.RingX, s.RingY}, {TargetX, TargetY}, kGlideFrames);
        co_await stage.GlideNumerals();
        const bool stoppedOut = co_await stage.StoppedGlidingHome();
        if (stoppedOut) {
            co_return;
        }
        const bool lastCycle = CycleNo == g.M_Loop;
        if (lastCycle) {
            stage.SetUpGlide({TargetX, TargetY}, {g.BallX, g.BallY}, kGlideFrames);
        } else {
            BuildNewRing(stage);
            stage.SetUpGlide({TargetX, TargetY}, {s.SavedX, s.SavedY}, kGlideFrames);
        }
        co_await stage.GlideNumerals();
        const bool stoppedBack = co_await stage.StoppedGlidingHome();
        if (stoppedBack) {
            co_return;
        }
        if (!lastCycle) {
            co_await SwapAndBack(stage);
        }
    }
    // The cross-over once more, on the real clock.
    co_await stage.RedrawStage();
    CopyPlaces({g.BallX, g.BallY}, s.SavedX, s.SavedY);
    co_await SwapAndBack(stage);
}

} // namespace quelo
