// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace quelo {

namespace {

// Numeral 9 leads; the other eleven follow on the trail places 1 to 11, each with its own
// numeral. Place 12 is carried along but never drawn by a trail step.
constexpr int kLeader = 9;
constexpr int kDrawnPlaces = 11;
constexpr std::array<int, kDrawnPlaces + 1> kTrailNumeral = {0, 8, 7, 6, 5, 4, 3, 2, 1, 12, 11, 10};
// The trail starts on the home places of these numerals, place k behind the numeral ahead of it.
constexpr std::array<int, kNumeralCount + 1> kTrailStartHome = {0, 9, 8, 7,  6,  5, 4,
                                                                3, 2, 1, 12, 11, 10};

// A run of dial steps on the leader's circle: `steps` steps from `first`, one at a time in the
// given direction. A step below 0 is the same place counted from 60 (0, 59, 58, ...).
struct DialRun {
    int first;
    int direction;
    int steps;

    int at(int n) const {
        const int step = first + direction * n;
        return step < 0 ? step + 60 : step;
    }
};

// The centre of the circle the leader runs on.
struct OrbitCentre {
    double OrbitCX = 0;
    double OrbitCY = 0;
};

// A wave: twice, the circle's centre moves back by 2R along the axis and the leader runs half a
// circle; each wave carries the leader 4R on.
struct WaveAxis {
    double OrbitCentre::*centre;        // the circle centre's coordinate along the axis
    double StageGeometry::*clockCentre; // the clock centre's coordinate along the axis
    double StageGeometry::*stageSize;   // the stage's extent along the axis
    StageTable<12> StageState::*trail;  // the trail places' coordinate along the axis
    std::array<DialRun, 2> halves;
};

// Leftward: the upper half from three o'clock back to nine, then the lower half from three
// o'clock through six to nine.
constexpr WaveAxis kLeftward = {&OrbitCentre::OrbitCX,
                                &StageGeometry::ClockCX,
                                &StageGeometry::StageW,
                                &StageState::RingX,
                                {{{14, -1, 30}, {16, +1, 30}}}};
// Upward: the right half from six o'clock back to twelve, then the left half from six o'clock
// through nine to twelve.
constexpr WaveAxis kUpward = {&OrbitCentre::OrbitCY,
                              &StageGeometry::ClockCY,
                              &StageGeometry::StageH,
                              &StageState::RingY,
                              {{{29, -1, 30}, {31, +1, 30}}}};

// After the waves come back onto the clock ring, the leader runs on it from nine o'clock to
// twelve, and at the end from twelve o'clock to nine.
constexpr DialRun kRingToTwelve = {46, +1, 15};
constexpr DialRun kRingToNine = {1, +1, 45};

// The rose curves, in the order traced: radius (H / 2) cos(k t) about the screen centre, t from 0
// by the step while it does not pass the end, accumulated. That gives 181, 181, 90, 120, 240 and
// 150 steps.
struct RoseCurve {
    double k;
    double end;
    double step;
};
constexpr double kTwoDegrees = 0.034906585039886556;
constexpr double kSixDegrees = 0.10471975511965967;
constexpr std::array<RoseCurve, 6> kRoseCurves = {{
    {2, 6.28318530717958, kTwoDegrees},
    {4, 6.28318530717958, kTwoDegrees},
    {3, 3.14159265358979, kTwoDegrees},
    {0.5, 12.56637061435916, kSixDegrees},
    {0.25, 25.13274122871832, kSixDegrees},
    {0.2, 15.70796326794895, kSixDegrees},
}};

enum class RunEnd { Finished, LeftTheStage, Stopped };

// Numeral 9 leads the other numerals as a trail: in waves of half circles out through the left
// edge and back from the right onto the clock ring, out through the top and back from below
// onto it, then gathered on one point along six rose curves, and home. After every step a press
// sends the trail home. It keeps its own dial step and rose values beside the stage's.
class TrailOfWavesAndRoses {
  public:
    explicit TrailOfWavesAndRoses(Stage& stage)
        : stage_(stage), g_(stage.geometry()), s_(stage.state()) {}

    Task Play() {
        const double R = g_.RadiusPx;
        orbit_.OrbitCX = g_.ClockCX;
        orbit_.OrbitCY = g_.ClockCY;
        for (int k = 1; k <= kNumeralCount; ++k) {
            s_.RingX[k] = g_.BallX[kTrailStartHome[k]];
            s_.RingY[k] = g_.BallY[kTrailStartHome[k]];
        }
        // With a ring radius of 0 or below no wave carries the trail anywhere: the waves would
        // never end, so they are left out.
        bool wavesEnded = R <= 0;
        if (!wavesEnded) {
            wavesEnded = co_await Waves();
        }
        if (wavesEnded) {
            co_await Roses();
        }
        co_await GlideHome();
    }

  private:
    // Out to the left and back onto the ring, round to twelve o'clock, out through the top and
    // back onto the ring, round to nine o'clock: every numeral on its own home place. False
    // when a press stopped it.
    BasicTask<bool> Waves() {
        const bool backFromTheLeft = co_await LeaveAndComeBack(kLeftward);
        if (!backFromTheLeft) {
            co_return false;
        }
        orbit_.OrbitCX = g_.ClockCX;
        orbit_.OrbitCY = g_.ClockCY;
        const RunEnd toTwelve = co_await Run(kRingToTwelve, nullptr);
        if (toTwelve == RunEnd::Stopped) {
            co_return false;
        }
        const bool backFromTheTop = co_await LeaveAndComeBack(kUpward);
        if (!backFromTheTop) {
            co_return false;
        }
        // The circle's centre is back on the clock centre by the waves' own sums.
        const RunEnd toNine = co_await Run(kRingToNine, nullptr);
        co_return toNine != RunEnd::Stopped;
    }

    // Waves until the last drawn trail place has passed the stage's near edge, stopped then even
    // in the middle of a half circle; then from a fresh circle beyond the far edge, whole waves
    // until the circle is back on the clock centre.
    BasicTask<bool> LeaveAndComeBack(const WaveAxis& axis) {
        RunEnd end = RunEnd::Finished;
        while (end == RunEnd::Finished) {
            end = co_await Wave(axis, &axis);
        }
        if (end == RunEnd::Stopped) {
            co_return false;
        }
        double& centre = orbit_.*axis.centre;
        const double clockCentre = g_.*axis.clockCentre;
        for (int k = 1;; ++k) {
            centre = clockCentre + 4 * g_.RadiusPx * k;
            if (std::floor(centre) > std::floor(g_.*axis.stageSize)) {
                break;
            }
        }
        do {
            const RunEnd wave = co_await Wave(axis, nullptr);
            if (wave == RunEnd::Stopped) {
                co_return false;
            }
        } while (!(std::floor(centre) <= std::floor(clockCentre)));
        co_return true;
    }

    BasicTask<RunEnd> Wave(const WaveAxis& axis, const WaveAxis* leaving) {
        for (const DialRun& half : axis.halves) {
            orbit_.*axis.centre -= 2 * g_.RadiusPx;
            const RunEnd end = co_await Run(half, leaving);
            if (end != RunEnd::Finished) {
                co_return end;
            }
        }
        co_return RunEnd::Finished;
    }

    // One circle step per dial step; after each, a press stops the run, and so does the last
    // drawn trail place passing the near edge when `leaving` names the axis to watch.
    BasicTask<RunEnd> Run(const DialRun& run, const WaveAxis* leaving) {
        for (int n = 0; n < run.steps; ++n) {
            WaveStep = static_cast<std::int16_t>(run.at(n));
            co_await TrailAlongCircle();
            if (s_.StopShow) {
                co_return RunEnd::Stopped;
            }
            if (leaving && std::floor((s_.*leaving->trail)[kDrawnPlaces]) < 0) {
                co_return RunEnd::LeftTheStage;
            }
        }
        co_return RunEnd::Finished;
    }

    // The trail gathers on the rose's start point and traces the six curves, Int(M / 3) times;
    // in even cycles the stage is not cleared, so the trail paints the curves, each of them
    // after a gathering that clears the stage again. A press ends them at once.
    Task Roses() {
        const double W = g_.StageW;
        const double H = g_.StageH;
        const double S = g_.Ball_Size;
        s_.CircleCX = W / 2 + H / 2 - S / 2;
        s_.CircleCY = H / 2 - S / 2;
        co_await GatherTrail();
        const double cycles = std::floor(g_.M_Loop / 3.0);
        for (CycleNo = 1; CycleNo <= cycles; ++CycleNo) {
            for (const RoseCurve& curve : kRoseCurves) {
                if (CycleNo % 2 == 0) {
                    co_await GatherTrail();
                }
                RoseK = curve.k;
                for (RoseT = 0; RoseT <= curve.end; RoseT += curve.step) {
                    co_await TrailAlongRose();
                    if (s_.StopShow) {
                        co_return;
                    }
                }
            }
        }
    }

    // The leader one dial step on its circle. Only every fifth step (one numeral spacing) is
    // presented with the trail; the others draw the leader into the back buffer alone.
    Task TrailAlongCircle() {
        stage_.Clear();
        const Place place =
            stage_.RingPlace({orbit_.OrbitCX, orbit_.OrbitCY}, WaveStep, g_.RadiusPx);
        s_.SpriteX = place.x;
        s_.SpriteY = place.y;
        stage_.Draw(kLeader, s_.SpriteX, s_.SpriteY);
        if (WaveStep % 5 != 0) {
            co_return;
        }
        co_await DrawTrailPresentAndShift();
    }

    // The leader one step on the rose; every step is presented.
    Task TrailAlongRose() {
        const double W = g_.StageW;
        const double H = g_.StageH;
        const double S = g_.Ball_Size;
        RoseRho = std::cos(RoseT * RoseK) * H / 2;
        s_.SpriteX = W / 2 + std::cos(RoseT) * RoseRho - S / 2;
        s_.SpriteY = H / 2 + std::sin(RoseT) * RoseRho - S / 2;
        if (CycleNo % 2 != 0) {
            stage_.Clear();
        }
        stage_.Draw(kLeader, s_.SpriteX, s_.SpriteY);
        co_await DrawTrailPresentAndShift();
    }

    // Every place takes the one ahead of it; place 1 takes the leader's.
    Task DrawTrailPresentAndShift() {
        for (int k = 1; k <= kDrawnPlaces; ++k) {
            stage_.Draw(kTrailNumeral[k], s_.RingX[k], s_.RingY[k]);
        }
        co_await stage_.DrawHandSprites();
        stage_.ShiftTrailBehindLeader();
    }

    // Ten frames in which numeral j glides from trail place j onto (CircleCX, CircleCY), where
    // the whole trail then stands.
    Task GatherTrail() {
        s_.SpriteX = s_.CircleCX;
        s_.SpriteY = s_.CircleCY;
        for (int i = 1; i <= kNumeralCount; ++i) {
            stage_.SetUpGlide(i, {s_.RingX[i], s_.RingY[i]}, {s_.SpriteX, s_.SpriteY}, 10);
        }
        co_await stage_.GlideNumerals(10);
        for (int i = 1; i <= kNumeralCount; ++i) {
            s_.RingX[i] = s_.SpriteX;
            s_.RingY[i] = s_.SpriteY;
        }
    }

    // Numeral i glides home from trail place i; then the clock is redrawn.
    Task GlideHome() {
        stage_.SetUpGlide({s_.RingX, s_.RingY}, {g_.BallX, g_.BallY}, kGlideFrames);
        co_await stage_.GlideNumerals();
        co_await stage_.RedrawStage();
    }

    Stage& stage_;
    const StageGeometry& g_;
    StageState& s_;
    OrbitCentre orbit_;
    int CycleNo = 0;
    // The leader's dial step on its circle.
    std::int16_t WaveStep = 0;
    // The rose: parameter, factor and radius.
    double RoseT = 0;
    double RoseK = 0;
    double RoseRho = 0;
};

} // namespace

Task HourShow9(Stage& stage) {
    TrailOfWavesAndRoses trail(stage);
    co_await trail.Play();
}

} // namespace quelo
