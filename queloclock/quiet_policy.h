// SPDX-License-Identifier: MIT
#pragma once

#include "common/settings_schema.h"

#include <QString>
#include <cstdint>

namespace platform {
class SettingsStore;
}

namespace quelo {

inline const QString kQuietSection = QStringLiteral("Quiet");

// When the clock keeps quiet, as the person set it: each sign it follows, and the span of quiet
// hours, from the full hour QuietFrom up to but not including QuietTo (22 to 7: 22:00 to 6:00
// are quiet, 7:00 plays). A span that starts where it ends holds no hour.
struct QuietSettings {
    bool Locked = true;
    bool FullScreen = true;
    bool DoNotDisturb = true;
    bool QuietHours = false;
    std::int16_t QuietFrom = 22;
    std::int16_t QuietTo = 7;

    friend bool operator==(const QuietSettings&, const QuietSettings&) = default;
};

// The keys of the [Quiet] group of the ball clock's settings file.
const common::SettingsSchema<QuietSettings>& QuietSettingsSchema();
// A missing key takes its default, and so does a text that does not convert or an hour outside
// 0 to 23.
QuietSettings ReadQuietSettings(platform::SettingsStore& store);
// Writes every key of the group and puts it on disk; a failure is logged.
void WriteQuietSettings(platform::SettingsStore& store, const QuietSettings& settings);

// What the desktop says at a moment: each sign as far as it was known in time; a sign that did
// not answer counts as absent.
struct QuietSigns {
    // The session is locked or a screensaver runs.
    bool locked = false;
    // Another program's full-screen window has the focus or covers the clock's monitor.
    bool fullScreenOnClockMonitor = false;
    // The notification server holds notifications back.
    bool doNotDisturb = false;
};

// Who asks for an hour's chime and show: the clock at its full hour, or a person (a press on a
// ball, a show asked for on the command line).
enum class HourAsker { FullHour, Person };

// Why an hour is kept quiet, in part or whole.
enum class QuietReason { None, Locked, FullScreen, DoNotDisturb, QuietHours };

struct HourPlan {
    bool chime = true;
    bool show = true;
    QuietReason reason = QuietReason::None;

    friend bool operator==(const HourPlan&, const HourPlan&) = default;
};

// Whether the hour of day (0 to 23) lies in the person's span of quiet hours.
bool InQuietHours(const QuietSettings& settings, int hourOfDay);

// What an hour does. A full hour plays nothing in do-not-disturb or quiet hours and only its chime
// in front of a full-screen window, each where its setting is on; a person's own act plays. While
// the screen is locked no show opens, whoever asks, and with its setting on no chime plays.
HourPlan PlanHour(const QuietSigns& signs, const QuietSettings& settings, HourAsker asker,
                  int hourOfDay);

// The words of a log line: "the screen is locked", ...; empty for None.
QString QuietReasonText(QuietReason reason);

} // namespace quelo
