// SPDX-License-Identifier: MIT
#pragma once

#include "platform/task.h"
#include "queloclock/clock_settings.h"
#include "queloclock/face/ring_geometry.h"
#include "queloclock/quiet_policy.h"

#include <QString>
#include <QTime>
#include <chrono>
#include <optional>

namespace platform {
class RandomSource;
}

namespace quelo {

using platform::Task;

// How long each of a spin's 122 steps is held, so that a spin takes about one and a half seconds.
inline constexpr std::chrono::milliseconds kSpinStep{12};
// How far into a new hour a tick that first sees it still brings the chime and the show.
inline constexpr std::chrono::seconds kFullHourLateness{10};
// How long before a full hour the host is told that it comes, so that it can ask the desktop
// without making the hour wait.
inline constexpr std::chrono::seconds kFullHourAhead{5};

// What the clock driver asks of the face and the program.
class ClockDriverHost {
  public:
    virtual ~ClockDriverHost() = default;
    // Clears the hand ball of the kind, prints the text on it (when its Moji flag is set) and
    // moves its centre to the given offset from the clock centre, in twips.
    virtual void placeHand(int kind, QPoint offsetTwips, const QString& text) = 0;
    // One spin step: moves the hand ball only.
    virtual void spinStep(int kind, QPoint offsetTwips) = 0;
    virtual void playChime(int showHour) = 0;
    virtual void openShow(int showHour) = 0;
    // The full hour comes within kFullHourAhead.
    virtual void fullHourComing() {}
    // What the full hour of the hour of day (0 to 23) does; a host that keeps no quiet plays it.
    virtual HourPlan planFullHour(int /*hourOfDay*/) { return {}; }
};

// The clock's only timed source: once per change of the second it places the hands, spins the
// minute ball at a new minute and, at the full hour, sets ShowHour, plays the chime, spins the
// hour ball and opens the show, each unless its cut flag or the host's plan for the hour says
// otherwise. A busy machine may tick
// late: the full hour then runs at the first tick of its first seconds. A spin is a task the main
// loop resumes after each step, through the resumer; what follows it waits for its end.
class ClockDriver {
  public:
    ClockDriver(const ClockSettings& settings, HandRadii radii, platform::RandomSource& random,
                platform::Resumer& resumer, ClockDriverHost& host);

    // The face has been built: the next tick sees every value as changed.
    void start() { FirstTick = true; }

    // Places the hands for the time as a tick does (the second ball unless it is cut), and does
    // nothing else: the face shows them at their places from its first frame.
    void placeHands(QTime now);

    // Looks at the time; does the work of a new second. A tick that comes while a spin runs places
    // the hands too, but leaves the spinning ball to the spin and starts no other.
    void tick(QTime now);

    int showHour() const { return ShowHour; }

  private:
    // The work of a full minute or hour after the hands are placed: the minute ball's spin, then
    // at the full hour the chime, the hour ball's spin and the show.
    Task newMinute(bool spinMinute, bool fullHour, int m, int hourOfDay);
    Task spin(int kind, int startPos, float radius);
    QPoint handOffset(double angle, float radius) const;

    const ClockSettings& settings_;
    HandRadii radii_;
    platform::RandomSource& random_;
    platform::Resumer& resumer_;
    ClockDriverHost& host_;

    bool FirstTick = false;
    int LastHour = 99;
    int LastMinute = 99;
    int LastSecond = 99;
    int ShowHour = 12;
    // The hour changed within its first seconds and its full hour has not run yet: it runs at the
    // first tick that finds no spin running.
    bool fullHourDue_ = false;
    // The hour of day whose coming full hour the host was last told of (99: none).
    int toldComingHour_ = 99;
    // The minute's work while it runs, and the hand ball its spin moves (0: none).
    std::optional<Task> minuteWork_;
    int spinKind_ = 0;
};

} // namespace quelo
