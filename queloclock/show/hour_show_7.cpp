// SPDX-License-Identifier: MIT
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <array>
#include <cmath>

namespace quelo {

namespace {

// The frames of one fold or one unfold.
constexpr int kFoldFrames = 25;

// The ways a face moves, as Direction holds them.
enum FoldDirection : int { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };

// The pixels a move of one pixel in each direction adds to x and y.
struct Heading {
    int x;
    int y;
};
constexpr std::array<Heading, 4> kHeadings = {{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}};

// The numerals of one move: two arcs of five that slide along the rim, the first of each the
// fastest, and the pivot that crosses the face. The numeral opposite the pivot is in no list.
struct MoveList {
    int pivot;
    std::array<int, 5> arcA;
    std::array<int, 5> arcB;
};

// Folding, by Direction: arc A slides down the dial and arc B up, onto the numeral opposite
// the pivot.
constexpr std::array<MoveList, 4> kFoldLists = {{
    {3, {2, 1, 12, 11, 10}, {4, 5, 6, 7, 8}}, // left, onto 9
    {6, {5, 4, 3, 2, 1}, {7, 8, 9, 10, 11}},  // up, onto 12
    {9, {8, 7, 6, 5, 4}, {10, 11, 12, 1, 2}}, // right, onto 3
    {12, {11, 10, 9, 8, 7}, {1, 2, 3, 4, 5}}, // down, onto 6
}};

// Unfolding, by Direction: every rim numeral starts on the gathering point, at the start dial
// position of the new face; arc A slides up the dial and arc B down, onto 5 x i.
struct UnfoldMove {
    MoveList list;
    double start;
};
constexpr std::array<UnfoldMove, 4> kUnfoldLists = {{
    {{9, {8, 7, 6, 5, 4}, {10, 11, 12, 1, 2}}, 15}, // the new face lies left of the point
    {{12, {11, 10, 9, 8, 7}, {1, 2, 3, 4, 5}}, 30}, // above it
    {{3, {2, 1, 12, 11, 10}, {4, 5, 6, 7, 8}}, 45}, // right of it
    {{6, {5, 4, 3, 2, 1}, {7, 8, 9, 10, 11}}, 0},   // below it
}};

// The dial steps per frame of an arc's five numerals, in list order.
constexpr std::array<double, 5> kArcSpeeds = {1.0, 0.8, 0.6, 0.4, 0.2};

// Direction toward the screen centre's side, by the half of the screen the face centre lies in
// (right of the middle, below the middle) and a coin.
constexpr std::array<std::array<std::array<int, 2>, 2>, 2> kTowardTheCentre = {{
    {{{kRight, kDown}, {kUp, kRight}}}, // left half: upper, lower
    {{{kLeft, kDown}, {kLeft, kUp}}},   // right half: upper, lower
}};

enum class Phase { Folding = 1, Unfolding = 2 };

// The clock face folds onto a point of its rim and unfolds from there into a face of a new
// radius, walking across the screen toward its centre.
class FoldingFace {
  public:
    explicit FoldingFace(Stage& stage) : stage_(stage), g_(stage.geometry()), s_(stage.state()) {}

    Task Play();

  private:
    void PickFoldDirection();
    void SetFoldSpeeds(const MoveList& list);
    Task FoldFace(const MoveList& list, double start);
    Task Fold();
    Task Unfold();
    Place Centre() const { return {static_cast<double>(fx), static_cast<double>(fy)}; }

    Stage& stage_;
    const StageGeometry& g_;
    StageState& s_;
    int CycleNo = 0;
    // The face centre (16-bit integers) and radius.
    int fx = 0;
    int fy = 0;
    double CircleR = 0;
    Phase FoldPhase = Phase::Folding;
    int Direction = 0;
    StageTable<12> DialPos{};
    StageTable<12> DialSpeed{};
    double PivotX = 0;
    double PivotY = 0;
};

void FoldingFace::PickFoldDirection() {
    // On the middle line counts as left or upper.
    const bool a = fx > g_.StageW / 2;
    const bool b = fy > g_.StageH / 2;
    stage_.Randomize();
    const int c = stage_.RandomBelow(2);
    Direction = kTowardTheCentre[a ? 1 : 0][b ? 1 : 0][static_cast<std::size_t>(c)];
}

void FoldingFace::SetFoldSpeeds(const MoveList& list) {
    for (std::size_t k = 0; k < kArcSpeeds.size(); ++k) {
        DialSpeed[static_cast<std::size_t>(list.arcA[k])] = kArcSpeeds[k];
        DialSpeed[static_cast<std::size_t>(list.arcB[k])] = kArcSpeeds[k];
    }
    // The pivot crosses the face's diameter in the frames of the move.
    DialSpeed[static_cast<std::size_t>(list.pivot)] = 2 * CircleR / kFoldFrames;
}

Task FoldingFace::FoldFace(const MoveList& list, double start) {
    const bool folding = FoldPhase == Phase::Folding;
    for (int i = 1; i <= kNumeralCount; ++i) {
        DialPos[i] = folding ? 5 * i : start;
    }
    // Per numeral: how a frame moves it along the dial (arc A down while folding, arc B up).
    StageTable<12> dialSense{};
    for (const int i : list.arcA) {
        dialSense[static_cast<std::size_t>(i)] = folding ? -1 : 1;
    }
    for (const int i : list.arcB) {
        dialSense[static_cast<std::size_t>(i)] = folding ? 1 : -1;
    }
    const Heading heading = kHeadings[static_cast<std::size_t>(Direction)];
    for (int frame = 1; frame <= kFoldFrames; ++frame) {
        stage_.Clear();
        for (int i = 1; i <= kNumeralCount; ++i) {
            if (i == list.pivot) {
                PivotX += heading.x * DialSpeed[i];
                PivotY += heading.y * DialSpeed[i];
                stage_.Draw(i, PivotX, PivotY);
                continue;
            }
            DialPos[i] += dialSense[i] * DialSpeed[i];
            const Place rim = stage_.RingPlace(Centre(), DialPos[i], CircleR);
            stage_.Draw(i, rim.x, rim.y);
        }
        co_await stage_.DrawHandSprites();
    }
}

Task FoldingFace::Fold() {
    FoldPhase = Phase::Folding;
    PickFoldDirection();
    // The pivot starts on the rim on the side the face moves away from.
    const Heading heading = kHeadings[static_cast<std::size_t>(Direction)];
    const double half = g_.Ball_Size / 2.0;
    PivotX = fx - heading.x * CircleR - half;
    PivotY = fy - heading.y * CircleR - half;
    const MoveList& list = kFoldLists[static_cast<std::size_t>(Direction)];
    SetFoldSpeeds(list);
    co_await FoldFace(list, 0);
}

Task FoldingFace::Unfold() {
    // Chosen from the same centre as the fold's: the same way or at a right angle, never back.
    PickFoldDirection();
    FoldPhase = Phase::Unfolding;
    stage_.Randomize();
    const double R = g_.RadiusPx;
    CircleR = std::floor(R + stage_.Rnd() * (3 * R + 1));
    const UnfoldMove& move = kUnfoldLists[static_cast<std::size_t>(Direction)];
    SetFoldSpeeds(move.list);
    // The new face lies beyond the gathering point, which is on its rim at the start position.
    const Heading heading = kHeadings[static_cast<std::size_t>(Direction)];
    const double half = g_.Ball_Size / 2.0;
    fx = ToInt16(PivotX + heading.x * CircleR + half);
    fy = ToInt16(PivotY + heading.y * CircleR + half);
    co_await FoldFace(move.list, move.start);
}

Task FoldingFace::Play() {
    CircleR = g_.RadiusPx;
    fx = ToInt16(g_.ClockCX);
    fy = ToInt16(g_.ClockCY);
    // A fold that has begun is always followed by its unfold.
    for (CycleNo = 1; CycleNo <= g_.M_Loop; ++CycleNo) {
        if (s_.StopShow) {
            break;
        }
        co_await Fold();
        co_await Unfold();
    }
    stage_.LayNumeralsOnRing(Centre(), CircleR, s_.RingX, s_.RingY);
    stage_.SetUpGlide({s_.RingX, s_.RingY}, {g_.BallX, g_.BallY}, kGlideFrames);
    co_await stage_.GlideNumerals();
    co_await stage_.RedrawStage();
}

} // namespace

Task HourShow7(Stage& stage) {
    FoldingFace face(stage);
    co_await face.Play();
}

} // namespace quelo
