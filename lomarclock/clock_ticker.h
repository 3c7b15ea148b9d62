// SPDX-License-Identifier: MIT
#pragma once

#include "lomarclock/dial_geometry.h"
#include "lomarclock/pendulum_settings.h"

#include <QTime>
#include <array>
#include <optional>

namespace lomar {

// What changed at a new second: the hands to draw and the alarm, if any, that starts now.
struct SecondChange {
    HandSet hands;
    bool newMinute = false;
    // 1 to 3, or 0 when no alarm starts.
    int startedAlarm = 0;
};

// The clock's once-a-second work and its alarm states: idle, ringing (an alarm has started and
// blocks every other), and silenced (the next minute change returns to idle and looks at the
// alarms again in the same second).
class ClockTicker {
  public:
    explicit ClockTicker(const PendulumSettings& settings);

    // Called every timer tick; returns the work of a new second, nothing within the same second.
    std::optional<SecondChange> tick(QTime now);

    // Escape or Space: the sound is to stop; ringing stays set until the next minute change.
    void silence() { AlarmSilenced = true; }

    bool ringing() const { return AlarmRinging; }
    bool silenced() const { return AlarmSilenced; }

  private:
    struct Alarm {
        std::int16_t state = kAlarmOff;
        std::int16_t hour = 0;
        std::int16_t minute = 0;
    };

    int firstDueAlarm(int hour, int minute) const;

    std::array<Alarm, kAlarmCount + 1> alarms_{};
    // 99 until the first tick, so that it counts as a new second and a new minute.
    int PrevSecond = 99;
    int PrevMinute = 99;
    bool AlarmRinging = false;
    bool AlarmSilenced = false;
};

} // namespace lomar
