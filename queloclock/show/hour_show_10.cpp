#include "queloclock/face/ring_geometry.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <array>
#include <cmath>

namespace quelo {

namespace {

// The face place numeral i goes to: mirrored left to right (across the 12-6 line) on the large
// faces, top to bottom (across the 3-9 line) on the normal ones.
constexpr std::array<int, 13> kLeftRightMirror = {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12};
constexpr std::array<int, 13> kTopBottomMirror = {0, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7, 6};

// The large faces are this many ring radii wide.
constexpr double kLargeFaceScale = 1.8;

// A face of the given radius round a random centre drawn from the same range for either radius,
// so a large face may reach past the screen's edges. Place j is numeral j's on an unmirrored face.
void BuildFace(Stage& stage, double radius) {
    StageState& s = stage.state();
    stage.Randomize();
    s.CircleCX = std::floor(s.RadiusPx + stage.Rnd() * (s.StageW - 2 * s.RadiusPx + 1));
    stage.Randomize();
    s.CircleCY = std::floor(s.RadiusPx + stage.Rnd() * (s.StageH - 2 * s.RadiusPx + 1));
    for (int j = 1; j <= 12; ++j) {
        s.Angle = (5 * j * kFullTurn) / 60 - kQuarterTurn;
        const QPoint offset = PolarOffset(s.Angle, radius);
        s.OffsetX = offset.x();
        s.OffsetY = offset.y();
        s.SavedX[j] = s.CircleCX + s.OffsetX - s.Ball_Size / 2.0;
        s.SavedY[j] = s.CircleCY + s.OffsetY - s.Ball_Size / 2.0;
    }
}

} // namespace

void HourShow10(Stage& stage) {
    StageState& s = stage.state();
    for (int i = 1; i <= 12; ++i) {
        s.FromX[i] = s.BallX[i];
        s.FromY[i] = s.BallY[i];
    }
    bool mirrorLeftRight = true;
    // Twice M_Loop moves, counted wide enough that no M_Loop can wrap the count.
    const int moves = 2 * s.M_Loop;
    for (s.CycleNo = 1; s.CycleNo <= moves; ++s.CycleNo) {
        // A press makes this move the last: it goes home.
        if (s.StopShow) {
            s.CycleNo = moves;
        }
        if (s.CycleNo == moves) {
            for (int j = 1; j <= 12; ++j) {
                s.SavedX[j] = s.BallX[j];
                s.SavedY[j] = s.BallY[j];
            }
        } else {
            BuildFace(stage, mirrorLeftRight ? kLargeFaceScale * s.RadiusPx : s.RadiusPx);
        }
        const std::array<int, 13>& mirror = mirrorLeftRight ? kLeftRightMirror : kTopBottomMirror;
        for (int i = 1; i <= 12; ++i) {
            const int j = mirror[static_cast<std::size_t>(i)];
            s.RingX[i] = s.SavedX[j];
            s.RingY[i] = s.SavedY[j];
        }
        for (int i = 1; i <= 12; ++i) {
            s.GlideStepX[i] = (s.FromX[i] - s.RingX[i]) / 20;
            s.GlideStepY[i] = (s.FromY[i] - s.RingY[i]) / 20;
            s.GlideX[i] = s.FromX[i];
            s.GlideY[i] = s.FromY[i];
        }
        stage.GlideNumerals();
        // The next move starts from the unmirrored places of this face.
        for (int i = 1; i <= 12; ++i) {
            s.FromX[i] = s.SavedX[i];
            s.FromY[i] = s.SavedY[i];
        }
        mirrorLeftRight = !mirrorLeftRight;
    }
    stage.RedrawStage();
}

} // namespace quelo
