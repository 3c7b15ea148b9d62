// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quelo {

namespace {

// How far the clock drifts along each axis in a frame, and the frames of one cross-over.
constexpr int kDriftSpeed = 5;
constexpr int kCrossOverFrames = 10;

// The whole clock drifts diagonally, bouncing off the edges, while in cycles of ten frames its
// numerals cross over onto the clock mirrored across a random axis. It ends at the end of the
// cycle after which the bounces number exactly M_Loop, or after the cycle of a press.
class DriftingClock {
  public:
    explicit DriftingClock(Stage& stage) : stage_(stage), g_(stage.geometry()), s_(stage.state()) {}

    Task Play();

  private:
    // Moves the clock one frame on and turns it at an edge; the tests look at the home places
    // of numerals 3, 6, 9 and 12 plus the displacement, so a turn shows from the next frame.
    void Drift();
    void CountBounce();
    Task CrossOverFrame();

    Stage& stage_;
    const StageGeometry& g_;
    StageState& s_;
    int CycleNo = 0;
    double ShiftX = 0;
    double ShiftY = 0;
    double VelX = kDriftSpeed;
    double VelY = kDriftSpeed;
    int Bounced = 0;
};

void DriftingClock::Drift() {
    Bounced = 0;
    ShiftX += VelX;
    if (g_.BallX[3] + ShiftX > g_.StageW) {
        VelX = -std::abs(VelX);
        Bounced = 1;
    } else if (g_.BallX[9] + ShiftX < 0) {
        VelX = std::abs(VelX);
        Bounced = 1;
    }
    ShiftY += VelY;
    if (g_.BallY[6] + ShiftY > g_.StageH) {
        VelY = -std::abs(VelY);
        Bounced = 1;
    } else if (g_.BallY[12] + ShiftY < 0) {
        VelY = std::abs(VelY);
        Bounced = 1;
    }
}

// A corner counts once. The count is a 16-bit value: it stops at its largest.
void DriftingClock::CountBounce() {
    if (Bounced == 1) {
        CycleNo = std::min(CycleNo + 1, kInt16Max);
    }
}

Task DriftingClock::CrossOverFrame() {
    Drift();
    CountBounce();
    stage_.Clear();
    for (int j = 1; j <= kNumeralCount; ++j) {
        s_.GlideX[j] -= s_.GlideStepX[j];
        s_.GlideY[j] -= s_.GlideStepY[j];
        s_.RingX[j] = s_.GlideX[j] + ShiftX;
        s_.RingY[j] = s_.GlideY[j] + ShiftY;
        stage_.Draw(j, s_.RingX[j], s_.RingY[j]);
    }
    co_await stage_.DrawHandSprites();
    // A press makes this cycle the last, whatever bounces its other frames count.
    if (s_.StopShow) {
        CycleNo = g_.M_Loop;
    }
}

Task DriftingClock::Play() {
    CycleNo = 0;
    CopyPlaces({g_.BallX, g_.BallY}, s_.SavedX, s_.SavedY);
    CopyPlaces({s_.SavedX, s_.SavedY}, s_.FromX, s_.FromY);
    // The count is compared once per cycle: one that jumps past M_Loop at a corner runs on until
    // a press, which is taken within the cycle.
    do {
        stage_.MirrorAcrossRandomAxis();
        // Every cycle starts again from the normal arrangement.
        stage_.SetUpGlide({s_.FromX, s_.FromY}, {s_.RingX, s_.RingY}, kCrossOverFrames);
        for (s_.LoopI = 1; s_.LoopI <= kCrossOverFrames; s_.LoopI += 1) {
            co_await CrossOverFrame();
        }
    } while (CycleNo != g_.M_Loop);
    co_await stage_.MirrorNumeralRing();
    co_await stage_.RedrawStage();
}

} // namespace

Task HourShow6(Stage& stage) {
    DriftingClock clock(stage);
    co_await clock.Play();
}

} // namespace quelo
