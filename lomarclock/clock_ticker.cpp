// SPDX-License-Identifier: MIT
#include "lomarclock/clock_ticker.h"

namespace lomar {

ClockTicker::ClockTicker(const PendulumSettings& settings) {
    // Slot 0 keeps its default, off, so that an alarm's number is its index and 0 is free to mean
    // none.
    for (int i = 1; i <= kAlarmCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        alarms_[at] = {settings.Sound_c[at], settings.Sound_h[at], settings.Sound_m[at]};
    }
}

std::optional<SecondChange> ClockTicker::tick(QTime now) {
    if (now.second() == PrevSecond) {
        return std::nullopt;
    }
    PrevSecond = now.second();

    SecondChange change;
    if (now.minute() != PrevMinute) {
        PrevMinute = now.minute();
        change.newMinute = true;
        if (AlarmSilenced) {
            AlarmRinging = false;
            AlarmSilenced = false;
        }
    }

    // An alarm is looked for once per minute, at its first tick; one that nobody silences keeps
    // ringing and blocks this search minute after minute.
    if (!AlarmRinging && change.newMinute) {
        change.startedAlarm = firstDueAlarm(now.hour(), PrevMinute);
        AlarmRinging = change.startedAlarm != 0;
    }

    change.hands = HandsAt(now.hour(), PrevMinute, PrevSecond);
    return change;
}

// If two alarms share a time the lower number wins, and the other's minute is over when ringing
// ends.
int ClockTicker::firstDueAlarm(int hour, int minute) const {
    for (int i = 1; i <= kAlarmCount; ++i) {
        const Alarm& alarm = alarms_[static_cast<std::size_t>(i)];
        if (alarm.state == kAlarmOn && alarm.hour == hour && alarm.minute == minute) {
            return i;
        }
    }
    return 0;
}

} // namespace lomar
