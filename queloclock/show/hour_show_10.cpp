// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

namespace quelo {

namespace {

// The large faces have 1.8 times the ring radius.
constexpr double kLargeFaceScale = 1.8;

// A face of the given radius round a random centre drawn from the same range for either radius,
// so a large face may reach past the screen's edges. Place j is numeral j's on an unmirrored face.
void BuildFace(Stage& stage, double radius) {
    StageState& s = stage.state();
    const Place centre = stage.RandomRingCentre();
    stage.LayNumeralsOnRing(centre, radius, s.SavedX, s.SavedY);
}

} // namespace

Task HourShow10(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;
    CopyPlaces({g.BallX, g.BallY}, s.FromX, s.FromY);
    bool mirrorLeftRight = true;
    // Twice M_Loop moves, counted wide enough that no M_Loop can wrap the count.
    const int moves = 2 * g.M_Loop;
    for (CycleNo = 1; CycleNo <= moves; ++CycleNo) {
        // A press makes this move the last: it goes home.
        if (s.StopShow) {
            CycleNo = moves;
        }
        if (CycleNo == moves) {
            CopyPlaces({g.BallX, g.BallY}, s.SavedX, s.SavedY);
        } else {
            BuildFace(stage, mirrorLeftRight ? kLargeFaceScale * g.RadiusPx : g.RadiusPx);
        }
        // Large faces are mirrored left to right, normal ones top to bottom.
        const NumeralMirror& mirror =
            mirrorLeftRight ? kMirrorAcrossTwelveSix : kMirrorAcrossThreeNine;
        for (int i = 1; i <= kNumeralCount; ++i) {
            const int j = mirror[static_cast<std::size_t>(i)];
            s.RingX[i] = s.SavedX[j];
            s.RingY[i] = s.SavedY[j];
        }
        stage.SetUpGlide({s.FromX, s.FromY}, {s.RingX, s.RingY}, kGlideFrames);
        co_await stage.GlideNumerals();
        // The next move starts from the unmirrored places of this face.
        CopyPlaces({s.SavedX, s.SavedY}, s.FromX, s.FromY);
        mirrorLeftRight = !mirrorLeftRight;
    }
    co_await stage.RedrawStage();
}

} // namespace quelo
