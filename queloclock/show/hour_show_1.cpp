#include "queloclock/face/ring_geometry.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <cmath>

namespace quelo {

namespace {

// A random point on one of the four edges for each numeral. The free coordinate runs to the far
// end of the edge, so a numeral may stand partly beyond the screen.
void ScatterToWalls(Stage& stage) {
    StageState& s = stage.state();
    for (int i = 1; i <= 12; ++i) {
        stage.Randomize();
        switch (stage.RandomBelow(4)) {
        case 0:
            s.TargetX[i] = std::floor(stage.Rnd() * s.StageW);
            s.TargetY[i] = 0;
            break;
        case 1:
            s.TargetX[i] = s.StageW - s.Ball_Size;
            s.TargetY[i] = std::floor(stage.Rnd() * s.StageH);
            break;
        case 2:
            s.TargetX[i] = std::floor(stage.Rnd() * s.StageW);
            s.TargetY[i] = s.StageH - s.Ball_Size;
            break;
        default:
            s.TargetX[i] = 0;
            s.TargetY[i] = std::floor(stage.Rnd() * s.StageH);
            break;
        }
    }
}

// The ring in SavedX/Y crosses over to its mirror image across a random one of its twelve
// symmetry axes (10 frames) and comes back (10 frames). RingX/Y keep the mirrored places.
void SwapAndBack(Stage& stage) {
    StageState& s = stage.state();
    for (int i = 1; i <= 12; ++i) {
        s.FromX[i] = s.SavedX[i];
        s.FromY[i] = s.SavedY[i];
    }
    stage.Randomize();
    s.LoopJ = std::floor(12 * stage.Rnd() + 1);
    for (int i = 1; i <= 12; ++i) {
        const int j = static_cast<int>(s.LoopJ);
        s.RingX[i] = s.SavedX[j];
        s.RingY[i] = s.SavedY[j];
        s.LoopJ = j == 1 ? 12 : j - 1;
    }
    for (int i = 1; i <= 12; ++i) {
        s.GlideStepX[i] = (s.FromX[i] - s.RingX[i]) / 10;
        s.GlideStepY[i] = (s.FromY[i] - s.RingY[i]) / 10;
        s.GlideX[i] = s.FromX[i];
        s.GlideY[i] = s.FromY[i];
    }
    for (const double direction : {-1.0, 1.0}) {
        for (s.LoopI = 1; s.LoopI <= 10; s.LoopI += 1) {
            stage.Clear();
            for (s.LoopJ = 1; s.LoopJ <= 12; s.LoopJ += 1) {
                const int j = static_cast<int>(s.LoopJ);
                s.GlideX[j] += direction * s.GlideStepX[j];
                s.GlideY[j] += direction * s.GlideStepY[j];
                stage.Draw(j, s.GlideX[j], s.GlideY[j]);
            }
            stage.DrawHandSprites();
        }
    }
}

// A twenty-frame glide of every numeral from (fromX, fromY) to (toX, toY).
template <typename From, typename To>
void StartGlide(StageState& s, const From& fromX, const From& fromY, const To& toX, const To& toY) {
    for (int i = 1; i <= 12; ++i) {
        s.GlideStepX[i] = (fromX[i] - toX[i]) / 20;
        s.GlideStepY[i] = (fromY[i] - toY[i]) / 20;
        s.GlideX[i] = fromX[i];
        s.GlideY[i] = fromY[i];
    }
}

// A new ring of the usual radius round a random centre at least RadiusPx from every edge.
void BuildNewRing(Stage& stage) {
    StageState& s = stage.state();
    stage.Randomize();
    s.CircleCX = std::floor(s.RadiusPx + stage.Rnd() * (s.StageW - 2 * s.RadiusPx + 1));
    stage.Randomize();
    s.CircleCY = std::floor(s.RadiusPx + stage.Rnd() * (s.StageH - 2 * s.RadiusPx + 1));
    for (int i = 1; i <= 12; ++i) {
        s.Angle = (5 * i * kFullTurn) / 60 - kQuarterTurn;
        const QPoint offset = PolarOffset(s.Angle, s.RadiusPx);
        s.OffsetX = offset.x();
        s.OffsetY = offset.y();
        s.SavedX[i] = s.OffsetX + s.CircleCX - s.Ball_Size / 2.0;
        s.SavedY[i] = s.OffsetY + s.CircleCY - s.Ball_Size / 2.0;
    }
}

} // namespace

void HourShow1(Stage& stage) {
    StageState& s = stage.state();
    // From wherever the numerals were last drawn straight home; no cross-over.
    const auto stopPath = [&] {
        for (int i = 1; i <= 12; ++i) {
            s.GlideStepX[i] = (s.GlideX[i] - s.BallX[i]) / 20;
            s.GlideStepY[i] = (s.GlideY[i] - s.BallY[i]) / 20;
        }
        stage.GlideNumerals();
        stage.RedrawStage();
    };

    for (s.CycleNo = 1; s.CycleNo <= s.M_Loop; ++s.CycleNo) {
        for (int i = 1; i <= 12; ++i) {
            s.RingX[i] = s.CycleNo == 1 ? s.BallX[i] : s.SavedX[i];
            s.RingY[i] = s.CycleNo == 1 ? s.BallY[i] : s.SavedY[i];
        }
        ScatterToWalls(stage);
        StartGlide(s, s.RingX, s.RingY, s.TargetX, s.TargetY);
        stage.GlideNumerals();
        if (s.StopShow) {
            stopPath();
            return;
        }
        const bool lastCycle = s.CycleNo == s.M_Loop;
        if (lastCycle) {
            StartGlide(s, s.TargetX, s.TargetY, s.BallX, s.BallY);
        } else {
            BuildNewRing(stage);
            StartGlide(s, s.TargetX, s.TargetY, s.SavedX, s.SavedY);
        }
        stage.GlideNumerals();
        if (s.StopShow) {
            stopPath();
            return;
        }
        if (!lastCycle) {
            SwapAndBack(stage);
        }
    }
    // The cross-over once more, on the real clock.
    stage.RedrawStage();
    for (int i = 1; i <= 12; ++i) {
        s.SavedX[i] = s.BallX[i];
        s.SavedY[i] = s.BallY[i];
    }
    SwapAndBack(stage);
}

} // namespace quelo
