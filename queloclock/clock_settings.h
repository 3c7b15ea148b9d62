// SPDX-License-Identifier: MIT
#pragma once

#include "common/settings_schema.h"
#include "platform/colour.h"

#include <QString>
#include <QTime>
#include <array>
#include <cstdint>

namespace platform {
class SettingsStore;
class ScreenInfo;
} // namespace platform

namespace quelo {

inline const QString kSettingsApp = QStringLiteral("Quelo_Clock");
inline const QString kSettingsSection = QStringLiteral("Setting");

// The ball sizes the clock accepts, in pixels; the settings dialog offers 20 to 30.
inline constexpr std::int16_t kMinBallSize = 1;
inline constexpr std::int16_t kMaxBallSize = 256;

// The ring radius in twips with nothing stored.
inline constexpr std::int16_t kDefaultHankei = 800;

// Ball kinds, the index of the per-kind arrays (element 0 unused).
enum BallKind : int { kNumerals = 1, kHourBall = 2, kMinuteBall = 3, kSecondBall = 4 };

// The settings of the ball clock, one field per settings key, named as the key.
struct ClockSettings {
    // The clock centre in twips. Stored as 16-bit text, but kept wider in memory so that the
    // clock can stand anywhere on a large screen; read within common::kPositionLimitTwips.
    int FormX = 0;
    int FormY = 0;
    std::int16_t Hankei = 0;
    std::int16_t Ball_Size = 0;
    std::array<platform::BgrColour, 5> M_Color{};
    std::array<platform::BgrColour, 5> M_Color_J{};
    std::array<bool, 5> Moji{};
    std::array<bool, 5> Cut{};
    platform::BgrColour M_Color_B = 0;
    std::int16_t M_Loop = 0;
    bool TopMost = false;

    friend bool operator==(const ClockSettings&, const ClockSettings&) = default;
};

// Every key of the ball clock's settings: its name, field, default and who writes it.
const common::SettingsSchema<ClockSettings>& ClockSettingsSchema();

// Reads every key in the order of the store's definition. A key that is missing takes its default;
// a text that does not convert leaves the field as it was (0, false, black).
// With nothing stored the clock stands in the middle of the primary monitor, and so does a clock
// that could not be reached where it is stored (BringOntoMonitors, at the time of day given).
ClockSettings ReadClockSettings(platform::SettingsStore& store, const platform::ScreenInfo& screen,
                                QTime now);

// True when a person can see the clock and take hold of it at the time of day: its hour ball
// and most of its numerals stand on the monitors (common::BallClockReachable).
bool ClockReachesMonitor(const ClockSettings& settings, const platform::ScreenInfo& screen,
                         QTime now);

// A clock that cannot be reached (a monitor was unplugged, the screen shrank, a hand-written
// place or ring radius) comes back to the middle of the primary monitor, and where its ring is
// too large to be reached even there, takes the ring radius of the defaults too; true when it
// was changed.
bool BringOntoMonitors(ClockSettings& settings, const platform::ScreenInfo& screen, QTime now);

// What quitting keeps: "FormX", "FormY" and "TopMost", in that order.
void WritePositionAndTopMost(platform::SettingsStore& store, const ClockSettings& settings);

} // namespace quelo
