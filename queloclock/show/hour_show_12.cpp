// SPDX-License-Identifier: MIT
#include "common/dial.h"
#include "queloclock/show/hour_shows.h"
#include "queloclock/show/stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace quelo {

namespace {

// The leader's speed on each axis, pixels per frame.
constexpr int kSpeed = 20;

// The four diagonal starts, picked by Int(4 x Rnd).
constexpr std::array<std::array<int, 2>, 4> kStartMotions = {
    {{kSpeed, kSpeed}, {-kSpeed, -kSpeed}, {kSpeed, -kSpeed}, {-kSpeed, kSpeed}}};

// A loop-the-loop in one direction: the dial positions the leader runs through (13 frames, one
// turn about the centre) and on which side of the leader the centre lies across.
struct LoopTheLoop {
    double firstDial;
    double dialStep;
    double centreSide; // -1: the centre lies to the left, +1: to the right
};

constexpr LoopTheLoop kLoopClimbingRight{22.5, -5, -1}; // anticlockwise on the screen
constexpr LoopTheLoop kLoopClimbingLeft{37.5, 5, 1};    // clockwise
constexpr int kLoopFrames = 13;

// The leader's place is held in whole pixels, rounded half to even. A 16-bit value could not
// hold the home place of a clock dragged far off the screen; this range can, and leaves room
// for the steps, so no sum ever overflows.
constexpr double kLeaderLimit = 1 << 28;

int LeaderPixel(double place) {
    return common::RoundHalfEven(std::clamp(place, -kLeaderLimit, kLeaderLimit));
}

class Snake {
  public:
    explicit Snake(Stage& stage) : stage_(stage), g_(stage.geometry()), s_(stage.state()) {}

    Task Play() {
        SinceBounce_ = 0;
        x_ = LeaderPixel(g_.BallX[1]);
        y_ = LeaderPixel(g_.BallY[1]);
        CopyPlaces({g_.BallX, g_.BallY}, s_.RingX, s_.RingY);
        stage_.Randomize();
        const auto& motion = kStartMotions[static_cast<std::size_t>(stage_.RandomBelow(4))];
        dx_ = motion[0];
        dy_ = motion[1];
        LoopArmed_ = true;
        CycleNo = 0;
        // Twice M_Loop bounces, counted wide enough that no M_Loop can wrap the count; with no
        // bounces to wait for (M_Loop of 0 or below) the first frame is the last.
        const int bounces = 2 * g_.M_Loop;
        while (!s_.StopShow) {
            if (BounceStep()) {
                CycleNo += 1;
                SinceBounce_ = 0;
                LoopArmed_ = true;
            }
            co_await SnakeStep();
            if (LoopArmed_) {
                co_await TryLoopTheLoop();
            }
            if (CycleNo >= bounces) {
                break;
            }
        }
        // Home from where each numeral was last drawn.
        stage_.SetUpGlide({s_.RingX, s_.RingY}, {g_.BallX, g_.BallY}, kGlideFrames);
        co_await stage_.GlideNumerals();
        co_await stage_.RedrawStage();
    }

  private:
    // Moves the leader one step and turns it at the edges: at the right and bottom when its
    // sprite would cross the edge, at the left one sprite width early, at the top when its top
    // would pass above 0. True when a direction was turned.
    bool BounceStep() {
        bool bounced = false;
        const int size = g_.Ball_Size;
        const int nx = x_ + dx_;
        if (nx + size > g_.StageW) {
            dx_ = -std::abs(dx_);
            bounced = true;
        } else if (nx - size < 0) {
            dx_ = std::abs(dx_);
            bounced = true;
        }
        x_ += dx_;
        const int ny = y_ + dy_;
        if (ny + size > g_.StageH) {
            dy_ = -std::abs(dy_);
            bounced = true;
        } else if (ny < 0) {
            dy_ = std::abs(dy_);
            bounced = true;
        }
        y_ += dy_;
        return bounced;
    }

    // One frame: the leader at its place, each follower where the one before it was last frame.
    Task SnakeStep() {
        stage_.Clear();
        s_.SpriteX = x_;
        s_.SpriteY = y_;
        stage_.Draw(1, s_.SpriteX, s_.SpriteY);
        for (int k = 1; k < kNumeralCount; ++k) {
            stage_.Draw(k + 1, s_.RingX[k], s_.RingY[k]);
        }
        co_await stage_.DrawHandSprites();
        stage_.ShiftTrailBehindLeader();
    }

    // The leader at dial position m on the loop.
    void PlaceOnLoop(double m) {
        const Place place = stage_.RingPlace({OrbitCX, OrbitCY}, m, CircleR_);
        x_ = LeaderPixel(place.x);
        y_ = LeaderPixel(place.y);
    }

    // Exactly Int(StageH / 60) frames after a bounce, a leader that is climbing flies one loop
    // of random size about a centre up and to the side of it, and goes on from where it began.
    Task TryLoopTheLoop() {
        SinceBounce_ += 1;
        const double due = std::floor(g_.StageH / 60);
        if (dx_ > 0 && dy_ < 0 && SinceBounce_ == due) {
            co_await Fly(kLoopClimbingRight);
        }
        if (dx_ < 0 && dy_ < 0 && SinceBounce_ == due) {
            co_await Fly(kLoopClimbingLeft);
        }
    }

    Task Fly(const LoopTheLoop& loop) {
        LoopArmed_ = false;
        s_.CircleCX = x_;
        s_.CircleCY = y_;
        stage_.Randomize();
        CircleR_ = std::floor(g_.RadiusPx + stage_.Rnd() * (g_.RadiusPx + 1));
        OrbitCX = x_ + loop.centreSide * CircleR_ / std::sqrt(2.0) + g_.Ball_Size / 2.0;
        OrbitCY = y_ - CircleR_ / std::sqrt(2.0) + g_.Ball_Size / 2.0;
        double m = loop.firstDial;
        for (int frame = 1; frame <= kLoopFrames; ++frame, m += loop.dialStep) {
            PlaceOnLoop(m);
            co_await SnakeStep();
        }
        x_ = LeaderPixel(s_.CircleCX);
        y_ = LeaderPixel(s_.CircleCY);
        SinceBounce_ = 0;
    }

    Stage& stage_;
    const StageGeometry& g_;
    StageState& s_;
    double OrbitCX = 0;
    double OrbitCY = 0;
    int CycleNo = 0;
    // The leader's place.
    int x_ = 0;
    int y_ = 0;
    int dx_ = 0;
    int dy_ = 0;
    double SinceBounce_ = 0;
    bool LoopArmed_ = false;
    double CircleR_ = 0;
};

} // namespace

Task HourShow12(Stage& stage) {
    Snake snake(stage);
    co_await snake.Play();
}

} // namespace quelo
