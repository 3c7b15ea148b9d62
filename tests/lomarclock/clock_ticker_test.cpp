// SPDX-License-Identifier: MIT
#include "lomarclock/clock_ticker.h"
#include "platform/time_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lomar::ClockTicker;
using lomar::PendulumSettings;

// Checks the clock's ticker against times the test makes up, so hours of alarms run without
// waiting. Alarm rows become settings, RunDay feeds a ticker one time after another and collects
// the alarms that start, and the table test compares that list with the expected one. Two further
// tests call the ticker directly to check its once-a-second rule and how long ringing lasts.
struct AlarmRow {
    std::int16_t state;
    int hour;
    int minute;
};

// The settings count alarms from 1 and the rows from 0, so the first row fills Sound_c[1],
// Sound_h[1] and Sound_m[1].
PendulumSettings WithAlarms(const std::array<AlarmRow, 3>& rows) {
    PendulumSettings s;
    for (std::size_t i = 1; i <= 3; ++i) {
        s.Sound_c[i] = rows[i - 1].state;
        s.Sound_h[i] = static_cast<std::int16_t>(rows[i - 1].hour);
        s.Sound_m[i] = static_cast<std::int16_t>(rows[i - 1].minute);
    }
    return s;
}

struct Started {
    QTime at;
    int alarm;
    bool operator==(const Started&) const = default;
};

// GoogleTest finds this by its name and argument type, and prints readable times when two lists
// differ.
void PrintTo(const Started& s, std::ostream* os) {
    *os << s.at.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString() << " alarm " << s.alarm;
}

// Runs the ticker every 100 ms on a scripted clock from `from` to `to`, pressing the silencing key
// at the given times, and lists the alarms that started.
std::vector<Started> RunDay(const PendulumSettings& settings, QTime from, QTime to,
                            const std::vector<QTime>& silenceAt = {}) {
    platform::ScriptedTimeSource clock(from);
    ClockTicker ticker(settings);
    std::vector<Started> started;
    // The end time itself is not ticked. Keys are matched by equality, so a silencing time must be
    // a whole number of 100 ms steps after the start, and it takes effect before the tick of that
    // moment.
    while (clock.now() < to) {
        for (const QTime& key : silenceAt) {
            if (key == clock.now()) {
                ticker.silence();
            }
        }
        // Ticks within a second already handled return nothing, so an alarm is listed once, at the
        // first tick of its second.
        if (const auto change = ticker.tick(clock.now()); change && change->startedAlarm != 0) {
            started.push_back({clock.now(), change->startedAlarm});
        }
        clock.advanceMs(100);
    }
    return started;
}

using lomar::kAlarmOff;
using lomar::kAlarmOn;
using lomar::kAlarmUnavailable;

TEST(ClockTicker, WorksOncePerSecondAndSeesTheFirstTickAsNewMinute) {
    ClockTicker ticker(PendulumSettings{});
    const auto first = ticker.tick(QTime(10, 20, 30, 50));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->newMinute);
    // 100 ms later it is still second 30, so there is nothing to report.
    EXPECT_FALSE(ticker.tick(QTime(10, 20, 30, 150)));
    const auto next = ticker.tick(QTime(10, 20, 31, 50));
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->newMinute);
    EXPECT_EQ(next->hands.secondPosition, 31);
    EXPECT_TRUE(ticker.tick(QTime(10, 21, 0, 50))->newMinute);
}

struct DayCase {
    const char* name;
    std::array<AlarmRow, 3> alarms;
    QTime from;
    QTime to;
    std::vector<QTime> silenceAt;
    std::vector<Started> expected;
};

// A missed alarm is not made up for: while alarm 1 rings unsilenced, the one at 07:05 passes.
// Silencing at 07:00:10 does not let a second 07:00 alarm start either, since the ringing holds
// until 07:01; the 07:02 alarm then starts. The evening case runs through 07:30 to show that 19:30
// is not matched on a twelve-hour dial.
TEST(ClockTicker, AlarmsOverAScriptedDay) {
    const DayCase cases[] = {
        {"the lower-numbered of two alarms at the same time wins",
         {{{kAlarmOff, 7, 0}, {kAlarmOn, 7, 0}, {kAlarmOn, 7, 0}}},
         QTime(6, 59, 50),
         QTime(7, 3),
         {},
         {{QTime(7, 0), 2}}},
        {"a ringing alarm blocks the next one until silenced",
         {{{kAlarmOn, 7, 0}, {kAlarmOn, 7, 5}, {kAlarmOff, 0, 0}}},
         QTime(6, 59, 50),
         QTime(7, 10),
         {},
         {{QTime(7, 0), 1}}},
        {"silencing at 07:00:20 lets the 07:01 alarm start",
         {{{kAlarmOn, 7, 0}, {kAlarmOn, 7, 1}, {kAlarmOff, 0, 0}}},
         QTime(6, 59, 50),
         QTime(7, 3),
         {QTime(7, 0, 20)},
         {{QTime(7, 0), 1}, {QTime(7, 1), 2}}},
        {"silencing in the same minute twice still waits for the next minute",
         {{{kAlarmOn, 7, 0}, {kAlarmOn, 7, 0}, {kAlarmOn, 7, 2}}},
         QTime(6, 59, 50),
         QTime(7, 3),
         {QTime(7, 0, 10), QTime(7, 0, 30)},
         {{QTime(7, 0), 1}, {QTime(7, 2), 3}}},
        {"a start within the alarm's minute rings at once",
         {{{kAlarmOn, 7, 0}, {kAlarmOff, 0, 0}, {kAlarmOff, 0, 0}}},
         QTime(7, 0, 40),
         QTime(7, 2),
         {},
         {{QTime(7, 0, 40), 1}}},
        {"an unavailable alarm never rings, the next one does",
         {{{kAlarmUnavailable, 7, 0}, {kAlarmOn, 7, 0}, {kAlarmOff, 0, 0}}},
         QTime(6, 59, 50),
         QTime(7, 2),
         {},
         {{QTime(7, 0), 2}}},
        {"a key pressed while idle has no effect on the next alarm",
         {{{kAlarmOn, 7, 0}, {kAlarmOff, 0, 0}, {kAlarmOff, 0, 0}}},
         QTime(6, 58, 50),
         QTime(7, 1),
         {QTime(6, 59, 30)},
         {{QTime(7, 0), 1}}},
        {"hours and minutes out of range never ring",
         {{{kAlarmOn, 24, 0}, {kAlarmOn, 7, 60}, {kAlarmOn, -1, -1}}},
         QTime(6, 59, 50),
         QTime(8, 1),
         {},
         {}},
        {"an alarm in the evening rings at its hour, not twelve hours off",
         {{{kAlarmOn, 19, 30}, {kAlarmOff, 0, 0}, {kAlarmOff, 0, 0}}},
         QTime(7, 29, 50),
         QTime(7, 31),
         {},
         {}},
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(RunDay(WithAlarms(c.alarms), c.from, c.to, c.silenceAt), c.expected) << c.name;
    }
}

TEST(ClockTicker, RingingHoldsUntilTheMinuteAfterSilencing) {
    ClockTicker ticker(WithAlarms({{{kAlarmOn, 7, 0}, {kAlarmOff, 0, 0}, {kAlarmOff, 0, 0}}}));
    ticker.tick(QTime(7, 0, 0, 50));
    EXPECT_TRUE(ticker.ringing());
    ticker.silence();
    // The last second of the alarm's minute: silenced() is already set, yet ringing() must hold,
    // or the same alarm would start again within 07:00.
    ticker.tick(QTime(7, 0, 59, 50));
    EXPECT_TRUE(ticker.ringing());
    EXPECT_TRUE(ticker.silenced());
    // The first tick of the next minute clears both states together.
    ticker.tick(QTime(7, 1, 0, 50));
    EXPECT_FALSE(ticker.ringing());
    EXPECT_FALSE(ticker.silenced());
}

} // namespace
