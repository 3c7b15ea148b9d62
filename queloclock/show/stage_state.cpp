// SPDX-License-Identifier: MIT
#include "queloclock/show/stage_state.h"

#include <algorithm>

namespace quelo {

void LoadStage(StageState& state, const StageInput& input) {
    const double perPixelX = std::max(1, input.twipsPerPixelX);
    const double perPixelY = std::max(1, input.twipsPerPixelY);
    const ClockSettings& s = input.settings;
    state.StageW = input.screenPx.width();
    state.StageH = input.screenPx.height();
    state.ScreenCX = state.StageW / 2;
    state.ScreenCY = state.StageH / 2;
    // Counted from the covered monitor's corner in twips first, so that a clock plays the same
    // frames on any monitor.
    const double originX = input.screenOriginPx.x() * perPixelX;
    const double originY = input.screenOriginPx.y() * perPixelY;
    state.ClockCX = (s.FormX - originX) / perPixelX;
    state.ClockCY = (s.FormY - originY) / perPixelY;
    state.RadiusPx = s.Hankei / perPixelX;
    state.Ball_Size = s.Ball_Size;
    state.M_Color_B = s.M_Color_B;
    state.M_Loop = s.M_Loop;
    state.NumeralsShowNumbers = s.Moji[kNumerals];
    for (int i = 1; i <= kBallCount; ++i) {
        state.BallX[i] = (input.ballTopLeftTwips[i].x() - originX) / perPixelX;
        state.BallY[i] = (input.ballTopLeftTwips[i].y() - originY) / perPixelY;
    }
    state.ShowHour = input.showHour;
    state.StopShow = false;
}

} // namespace quelo
