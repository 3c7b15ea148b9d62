// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/clock_settings.h"

#include <cstdint>

namespace platform {
class SettingsStore;
}

namespace quelo {

// What one scroll bar of the settings dialog offers.
struct ScrollRange {
    std::int16_t lowest;
    std::int16_t highest;
    int largeStep;
    int smallStep;
};

inline constexpr ScrollRange kHankeiRange{600, 900, 50, 1};
inline constexpr ScrollRange kBallSizeRange{20, 30, 5, 1};
inline constexpr ScrollRange kLoopRange{5, 50, 5, 1};

// The value a scroll bar opens with: the stored one when the bar offers it, else its lowest
// (a value from outside the range is not taken, so OK then stores the lowest).
std::int16_t ScrollStartValue(int stored, const ScrollRange& range);

// Writes the twenty keys the settings dialog edits, in this order: "Hankei", "Ball_Size", for each
// kind i "M_Color"i, "M_Color_J"i, "Moji"i, "Cut"i, then "M_Color_B" and "M_Loop". The position
// and the always-on-top choice are left alone.
void WriteEditedSettings(platform::SettingsStore& store, const ClockSettings& settings);

} // namespace quelo
