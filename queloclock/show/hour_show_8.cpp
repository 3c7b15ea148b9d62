// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

namespace quelo {

namespace {

// The line of twelve numerals, in numeral order, with a gap of one sprite between neighbours,
// centred along its length. Its top edge (a row) or left edge (a column) lies on the screen's
// middle line.
void PlaceLine(const StageGeometry& g, StageState& s, bool column) {
    const double S = g.Ball_Size;
    StageTable<12>& along = column ? s.RingY : s.RingX;
    StageTable<12>& across = column ? s.RingX : s.RingY;
    const double length = column ? g.StageH : g.StageW;
    const double middle = column ? g.StageW / 2 : g.StageH / 2;
    along[1] = (length - 23 * S) / 2;
    for (int i = 2; i <= 12; ++i) {
        along[i] = along[i - 1] + 2 * S;
    }
    for (int i = 1; i <= kNumeralCount; ++i) {
        across[i] = middle;
    }
}

// A ring of the normal radius round a random centre that keeps every numeral's centre on the
// screen.
void PlaceRandomRing(Stage& stage, StageTable<12>& DestX, StageTable<12>& DestY) {
    const StageGeometry& g = stage.geometry();
    const Place centre = stage.RandomRingCentre();
    stage.LayNumeralsOnRing(centre, g.RadiusPx, DestX, DestY);
}

} // namespace

Task HourShow8(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;
    const int M = g.M_Loop;
    // Where each cycle's ring puts the numerals; the next cycle starts there.
    StageTable<12> DestX{};
    StageTable<12> DestY{};
    for (CycleNo = 1; CycleNo <= M; ++CycleNo) {
        stage.Randomize();
        PlaceLine(g, s, stage.RandomBelow(2) == 1);
        const bool fromHome = CycleNo == 1;
        for (int i = 1; i <= kNumeralCount; ++i) {
            s.FromX[i] = fromHome ? g.BallX[i] : DestX[i];
            s.FromY[i] = fromHome ? g.BallY[i] : DestY[i];
        }
        stage.SetUpGlide({s.FromX, s.FromY}, {s.RingX, s.RingY}, kGlideFrames);
        co_await stage.GlideNumerals();
        // A press makes this cycle the last: out of the line straight home.
        if (s.StopShow) {
            CycleNo = M;
        }
        if (CycleNo == M) {
            CopyPlaces({g.BallX, g.BallY}, DestX, DestY);
        } else {
            PlaceRandomRing(stage, DestX, DestY);
        }
        stage.SetUpGlide({s.RingX, s.RingY}, {DestX, DestY}, kGlideFrames);
        co_await stage.GlideNumerals();
    }
    co_await stage.RedrawStage();
}

} // namespace quelo
