// SPDX-License-Identifier: MIT
#include "queloclock/show/stage_state.h"

#include <algorithm>

namespace quelo {

StageGeometry MeasureStage(const StageInput& input) {
    StageGeometry g;
    // At least 1, so that the divisions below never divide by zero.
    const double perPixelX = std::max(1, input.twipsPerPixelX);
    const double perPixelY = std::max(1, input.twipsPerPixelY);
    const ClockSettings& s = input.settings;
    g.StageW = input.screenPx.width();
    g.StageH = input.screenPx.height();
    g.ScreenCX = g.StageW / 2;
    g.ScreenCY = g.StageH / 2;
    // Counted from the covered monitor's corner in twips first, so that a clock plays the same
    // frames on any monitor.
    const double originX = input.screenOriginPx.x() * perPixelX;
    const double originY = input.screenOriginPx.y() * perPixelY;
    // With 15 twips to a pixel and a monitor starting at pixel 1920, the origin is 28800 twips, so
    // a FormX of 30000 gives 80 pixels from the monitor's left edge.
    g.ClockCX = (s.FormX - originX) / perPixelX;
    g.ClockCY = (s.FormY - originY) / perPixelY;
    g.RadiusPx = s.Hankei / perPixelX;
    g.Ball_Size = s.Ball_Size;
    g.M_Color_B = s.M_Color_B;
    g.M_Loop = s.M_Loop;
    g.NumeralsShowNumbers = s.Moji[kNumerals];
    for (int i = 1; i <= kBallCount; ++i) {
        g.BallX[i] = (input.ballTopLeftTwips[i].x() - originX) / perPixelX;
        g.BallY[i] = (input.ballTopLeftTwips[i].y() - originY) / perPixelY;
    }
    return g;
}

// Only ShowHour and StopShow are set in the state; its tables and counters keep what the last show
// left. Clearing StopShow keeps an earlier stop from ending the new show at its first checkpoint.
void LoadStage(StageGeometry& geometry, StageState& state, const StageInput& input) {
    geometry = MeasureStage(input);
    state.ShowHour = input.showHour;
    state.StopShow = false;
}

} // namespace quelo
