// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <array>
#include <cstddef>

namespace quelo {

namespace {

using OrderList = std::array<int, kNumeralCount + 1>;

// Frames of a tumble into the line, and again out of it.
constexpr int kHalfFrames = 10;

// The line positions of the pivot and of the numeral opposite it, both on the pivot's place.
constexpr int kPivotPosition = 6;
constexpr int kOppositePosition = 12;

// A tumble over the edge through its pivot numeral: position v of the line carries numeral
// order[v]. Read down a column or along a row, the line shows order[1] to order[5], the pivot
// with the opposite numeral under it, then order[7] to order[11].
struct TumbleKind {
    int pivot;
    bool column; // the face travels sideways and folds over a column; else over a row
    OrderList order;
};

constexpr std::array<TumbleKind, 4> kTumbleKinds = {{
    {9, true, {0, 2, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3}},
    {3, true, {0, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {12, false, {0, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
    {6, false, {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12}},
}};

const TumbleKind& KindOf(int pivot) {
    for (const TumbleKind& kind : kTumbleKinds) {
        if (kind.pivot == pivot) {
            return kind;
        }
    }
    return kTumbleKinds[0];
}

enum Mode : int { kLeft = 0, kUp = 1, kDown = 2, kRight = 3 };

// One direction of travel: the two tumbles it alternates; after each, the numeral it put on the
// leading edge is tested against the screen edge. The way back after the first tumble is that
// tumble again; after the second, the second and then the first.
struct Run {
    std::array<int, 2> tumbles;
    bool alongX;
    bool towardZero;          // the edge is 0, else StageW or StageH
    std::array<Mode, 2> next; // by a coin after a reseed
};

constexpr std::array<Run, 4> kRuns = {{
    {{9, 3}, true, true, {kUp, kDown}},       // left
    {{12, 6}, false, true, {kLeft, kRight}},  // up
    {{6, 12}, false, false, {kLeft, kRight}}, // down
    {{3, 9}, true, false, {kUp, kDown}},      // right
}};

// The numeral opposite the pivot: the one a tumble puts on the leading edge.
int OppositeOf(int pivot) {
    return pivot > 6 ? pivot - 6 : pivot + 6;
}

class Tumbler {
  public:
    explicit Tumbler(Stage& stage) : stage_(stage), g_(stage.geometry()), s_(stage.state()) {}

    // Lays the line through the pivot's current place, 1.5 sprites apart.
    void TumbleLine(int pivot) {
        const TumbleKind& kind = KindOf(pivot);
        const double px = s_.RingX[pivot];
        const double py = s_.RingY[pivot];
        const double d = 1.5 * g_.Ball_Size;
        for (int v = 1; v <= kNumeralCount; ++v) {
            const double along = v == kOppositePosition ? 0 : d * (v - kPivotPosition);
            LineX_[v] = kind.column ? px : px + along;
            LineY_[v] = kind.column ? py + along : py;
        }
    }

    // The numerals draw together into the line (10 frames), stand on it (1 frame) and open out on
    // its far side as the mirror image of the face (10 frames).
    Task TumbleFace(int pivot) {
        const TumbleKind& kind = KindOf(pivot);
        for (int v = 1; v <= kNumeralCount; ++v) {
            const int n = kind.order[static_cast<std::size_t>(v)];
            stage_.SetUpGlide(v, {s_.RingX[n], s_.RingY[n]}, {LineX_[v], LineY_[v]}, kHalfFrames);
        }
        for (int frame = 1; frame <= kHalfFrames; ++frame) {
            for (int v = 1; v <= kNumeralCount; ++v) {
                s_.GlideX[v] -= s_.GlideStepX[v];
                s_.GlideY[v] -= s_.GlideStepY[v];
            }
            co_await DrawFrame(kind.order, s_.GlideX, s_.GlideY);
        }
        co_await DrawFrame(kind.order, LineX_, LineY_);
        // Across the line the axis along it turns back; the other goes on.
        const double backX = kind.column ? -1 : 1;
        const double backY = kind.column ? 1 : -1;
        for (int frame = 1; frame <= kHalfFrames; ++frame) {
            for (int v = 1; v <= kNumeralCount; ++v) {
                s_.GlideX[v] += backX * s_.GlideStepX[v];
                s_.GlideY[v] += backY * s_.GlideStepY[v];
            }
            co_await DrawFrame(kind.order, s_.GlideX, s_.GlideY);
        }
    }

    // Tumble P: the line, then the tumble over it. False when a press has been noticed after it.
    BasicTask<bool> TumbleOn(int pivot) {
        TumbleLine(pivot);
        co_await TumbleFace(pivot);
        co_return !s_.StopShow;
    }

    // The run's two tumbles in turn until one of them takes the face over the edge, then the way
    // back, which leaves the face reading normally. False when a press ended it.
    BasicTask<bool> PlayRun(const Run& run) {
        const int first = run.tumbles[0];
        const int second = run.tumbles[1];
        for (;;) {
            const bool firstGoesOn = co_await TumbleOn(first);
            if (!firstGoesOn) {
                co_return false;
            }
            if (RunOver(run, first)) {
                const bool back = co_await TumbleOn(first);
                co_return back;
            }
            const bool secondGoesOn = co_await TumbleOn(second);
            if (!secondGoesOn) {
                co_return false;
            }
            if (RunOver(run, second)) {
                const bool backOverSecond = co_await TumbleOn(second);
                if (!backOverSecond) {
                    co_return false;
                }
                const bool backOverFirst = co_await TumbleOn(first);
                co_return backOverFirst;
            }
        }
    }

    // Whether the numeral that tumble P put on the leading edge is over the run's screen edge, or
    // not beyond the pivot at all: a face that cannot travel (a ring of no or negative radius)
    // ends its run as though it had reached the edge, so that the show always ends.
    bool RunOver(const Run& run, int pivot) const {
        const int lead = OppositeOf(pivot);
        const double at = run.alongX ? s_.RingX[lead] : s_.RingY[lead];
        const double pivotAt = run.alongX ? s_.RingX[pivot] : s_.RingY[pivot];
        const double edge = run.towardZero ? 0 : (run.alongX ? g_.StageW : g_.StageH);
        const auto beyond = [&](double a, double b) { return run.towardZero ? a < b : a > b; };
        return beyond(at, edge) || !beyond(at, pivotAt);
    }

  private:
    template <typename Places>
    Task DrawFrame(const OrderList& order, const Places& x, const Places& y) {
        stage_.Clear();
        for (int v = 1; v <= kNumeralCount; ++v) {
            stage_.Draw(order[static_cast<std::size_t>(v)], x[v], y[v]);
        }
        co_await stage_.DrawHandSprites();
        for (int v = 1; v <= kNumeralCount; ++v) {
            const int n = order[static_cast<std::size_t>(v)];
            s_.RingX[n] = x[v];
            s_.RingY[n] = y[v];
        }
    }

    Stage& stage_;
    const StageGeometry& g_;
    StageState& s_;
    StageTable<kNumeralCount> LineX_{};
    StageTable<kNumeralCount> LineY_{};
};

} // namespace

Task HourShow11(Stage& stage) {
    StageState& s = stage.state();
    const StageGeometry& g = stage.geometry();
    int CycleNo = 0;
    Tumbler tumbler(stage);
    CopyPlaces({g.BallX, g.BallY}, s.RingX, s.RingY);
    stage.Randomize();
    int mode = stage.RandomBelow(4);
    // One run, then more until CycleNo, counting runs by two, reaches M_Loop; an int holds any
    // count of a 16-bit M_Loop.
    CycleNo = 0;
    do {
        CycleNo += 2;
        const Run& run = kRuns[static_cast<std::size_t>(mode)];
        const bool runEnded = co_await tumbler.PlayRun(run);
        if (!runEnded) {
            break;
        }
        stage.Randomize();
        mode = run.next[static_cast<std::size_t>(stage.RandomBelow(2))];
    } while (CycleNo < g.M_Loop);
    co_await stage.MirrorNumeralRing();
    co_await stage.RedrawStage();
}

} // namespace quelo
