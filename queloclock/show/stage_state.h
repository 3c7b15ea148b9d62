// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"
#include "platform/raster.h"
#include "queloclock/ball_numbers.h"
#include "queloclock/clock_settings.h"

#include <QPoint>
#include <QSize>
#include <array>
#include <cstddef>
#include <span>

namespace quelo {

// Tables indexed 1..N as the shows read them; element 0 is unused unless a routine says so.
template <std::size_t N> using StageTable = std::array<double, N + 1>;

// What the clock hands to the stage when it opens: the settings, the current pictures and places
// of its fifteen ball windows (index 1 to 15), the monitor the stage covers and the hour whose
// show runs.
struct StageInput {
    ClockSettings settings;
    std::array<platform::Raster, kBallCount + 1> sprites;
    std::array<QPoint, kBallCount + 1> ballTopLeftTwips;
    int twipsPerPixelX = 15;
    int twipsPerPixelY = 15;
    // The covered monitor's top-left corner on the desktop and its size, in pixels. Every place
    // on the stage is counted from that corner.
    QPoint screenOriginPx;
    QSize screenPx;
    int showHour = 0;
};

// The stage's measures and the sprites' home places, in pixels, named as the shows name them:
// set when the stage loads and read-only for the shows.
struct StageGeometry {
    double StageW = 0;
    double StageH = 0;
    double ScreenCX = 0;
    double ScreenCY = 0;
    double ClockCX = 0;
    double ClockCY = 0;
    double RadiusPx = 0;
    int Ball_Size = 0;
    platform::BgrColour M_Color_B = 0;
    int M_Loop = 0;
    bool NumeralsShowNumbers = false; // Moji(1)
    // The home places: the top-left corners of the fifteen ball windows.
    StageTable<15> BallX{};
    StageTable<15> BallY{};
};

// What the stage routines and the shows share while a show runs: the hours, the stop flag, and
// the working tables and counters the routines read or leave behind, named as the shows name
// them. A show keeps its other working values itself. Loading the stage resets only ShowHour and
// StopShow; each show sets a working value before reading it.
struct StageState {
    int ShowHour = 0;
    int StageHour = 0;
    bool StopShow = false;

    // Working tables.
    StageTable<15> GlideX{};
    StageTable<15> GlideY{};
    StageTable<15> GlideStepX{};
    StageTable<15> GlideStepY{};
    StageTable<12> RingX{};
    StageTable<12> RingY{};
    StageTable<12> FromX{};
    StageTable<12> FromY{};
    StageTable<12> SavedX{}; // elements 0 and 1: the iris ellipse's left and width
    StageTable<12> SavedY{}; // elements 0 and 1: the iris ellipse's top and height

    // Counters and working values. The shared routines run their loops on LoopI and LoopJ, so a
    // caller's own use of them does not survive a call.
    double LoopI = 0;
    double LoopJ = 0;
    double Angle = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    double CircleCX = 0;
    double CircleCY = 0;
    double SpriteX = 0;
    double SpriteY = 0;
};

// Calls visit(name, values) for every working table and value above (a table as a span of its
// elements, a single value as a span of one), that is everything but ShowHour, StageHour and
// StopShow: what the tests fill with garbage to prove that a show sets each value before it
// reads it. A new working value gets its line here.
template <typename Visit> void ForEachWorkingValue(StageState& s, Visit&& visit) {
    visit("GlideX", std::span<double>(s.GlideX));
    visit("GlideY", std::span<double>(s.GlideY));
    visit("GlideStepX", std::span<double>(s.GlideStepX));
    visit("GlideStepY", std::span<double>(s.GlideStepY));
    visit("RingX", std::span<double>(s.RingX));
    visit("RingY", std::span<double>(s.RingY));
    visit("FromX", std::span<double>(s.FromX));
    visit("FromY", std::span<double>(s.FromY));
    visit("SavedX", std::span<double>(s.SavedX));
    visit("SavedY", std::span<double>(s.SavedY));
    visit("LoopI", std::span<double>(&s.LoopI, 1));
    visit("LoopJ", std::span<double>(&s.LoopJ, 1));
    visit("Angle", std::span<double>(&s.Angle, 1));
    visit("OffsetX", std::span<double>(&s.OffsetX, 1));
    visit("OffsetY", std::span<double>(&s.OffsetY, 1));
    visit("CircleCX", std::span<double>(&s.CircleCX, 1));
    visit("CircleCY", std::span<double>(&s.CircleCY, 1));
    visit("SpriteX", std::span<double>(&s.SpriteX, 1));
    visit("SpriteY", std::span<double>(&s.SpriteY, 1));
}

// The stage's measures from the screen and the settings, and the home places from the ball
// windows' places.
StageGeometry MeasureStage(const StageInput& input);

// The stage's load: its measures as MeasureStage gives them, ShowHour, and StopShow cleared.
// The working values keep what they hold.
void LoadStage(StageGeometry& geometry, StageState& state, const StageInput& input);

} // namespace quelo
