// SPDX-License-Identifier: MIT
#pragma once

#include "common/settings_schema.h"
#include "platform/colour.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace platform {
class SettingsStore;
class ScreenInfo;
} // namespace platform

namespace lomar {

inline const QString kSettingsApp = QStringLiteral("Lomar_Clock");
inline const QString kSettingsSection = QStringLiteral("Setting");

// Colour indices of Color(1..7).
enum ColourRole : int {
    kBackground = 1,
    kNumerals = 2,
    kHourHand = 3,
    kMinuteHand = 4,
    kSecondRing = 5,
    kBob = 6,
    kString = 7,
};

// Dial shapes of "Shape".
enum DialShape : int { kCircle = 1, kUprightEllipse = 2, kWideEllipse = 3 };

// Alarm states of Sound_c(i).
inline constexpr std::int16_t kAlarmOff = 0;
inline constexpr std::int16_t kAlarmOn = 1;
inline constexpr std::int16_t kAlarmUnavailable = 2;

inline constexpr int kAlarmCount = 3;

// The factors (left, top, right, bottom) of a dial's coordinate system, element 0 unused: the
// dial spans (-10 * left, -10 * top)-(10 * right, 10 * bottom).
using ScaleFactors = std::array<double, 5>;

// The factors of a shape; nothing for a shape outside 1 to 3.
std::optional<ScaleFactors> DialScaleOf(int shape);

// The settings of the pendulum clock, one field per settings key and named as the key, with the
// values derived from them while loading.
struct PendulumSettings {
    // The window's top-left corner in twips. Stored as 16-bit text, but kept wider in memory so
    // that the clock can stand anywhere on a large desktop; read within
    // common::kPositionLimitTwips.
    int FormX = 0;
    int FormY = 0;
    std::array<platform::BgrColour, 8> Color{};
    std::int16_t Shape = kCircle;
    std::array<std::int16_t, kAlarmCount + 1> Sound_c{};
    std::array<std::int16_t, kAlarmCount + 1> Sound_h{};
    std::array<std::int16_t, kAlarmCount + 1> Sound_m{};
    bool TopMost = false;

    // The dial's factors for Shape; a shape outside 1 to 3 draws as the circle.
    ScaleFactors DialScale{0, 1, 1, 1, 1};
    // The fixed sound file of each alarm, in the program's folder.
    std::array<QString, kAlarmCount + 1> AlarmSound;

    friend bool operator==(const PendulumSettings&, const PendulumSettings&) = default;
};

// Every key of the pendulum clock's settings, in the order the settings dialog writes them:
// colours first, the place last.
const common::SettingsSchema<PendulumSettings>& PendulumSettingsSchema();

// The default of every colour key.
platform::BgrColour DefaultColour(int role);

// The sound file of alarm i (1 to 3) in the given folder.
QString AlarmSoundPath(const QString& programFolder, int alarm);

// Reads every key; a missing key takes its default, and so does a text that does not convert.
// The window size (in pixels) sets the default position: the middle of the primary monitor,
// where also a stored position comes back that puts the window on no monitor. An alarm whose
// sound file is missing in the program's folder becomes unavailable.
PendulumSettings LoadPendulumSettings(platform::SettingsStore& store,
                                      const platform::ScreenInfo& screen, QSize windowPx,
                                      const QString& programFolder);

// The place in twips at which a window of the given size stands in the middle of the primary
// monitor.
QPoint PrimaryMiddleTwips(const platform::ScreenInfo& screen, QSize windowPx);

// A window placed at placeTwips that lies on no monitor (one was unplugged, or the screen shrank)
// comes back to the middle of the primary monitor; anywhere else it stays.
QPoint PlaceOnMonitors(QPoint placeTwips, const platform::ScreenInfo& screen, QSize windowPx);

// What the settings dialog keeps: all twenty keys, colours first and the position last.
void WritePendulumSettings(platform::SettingsStore& store, const PendulumSettings& settings);

// What quitting keeps: "FormX", "FormY" and "TopMost", in that order.
void WritePositionAndTopMost(platform::SettingsStore& store, const PendulumSettings& settings);

} // namespace lomar
