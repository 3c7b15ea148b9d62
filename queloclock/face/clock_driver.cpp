// SPDX-License-Identifier: MIT
#include "queloclock/face/clock_driver.h"

#include "platform/random_source.h"
#include "queloclock/quelo_log.h"

#include <cmath>
#include <utility>

namespace quelo {

// Turns the time given to tick into places for the three hands and, at second 0 of a new minute or
// hour, into a coroutine that spins balls and calls the host for chime and show. The hands are
// placed first; then newMinute runs its steps one after the other, awaiting each spin. The
// coroutine is kept in minuteWork_, and no other is started until it is done. While a spin runs,
// spinKind_ names its ball so that tick leaves that ball alone.
ClockDriver::ClockDriver(const ClockSettings& settings, HandRadii radii,
                         platform::RandomSource& random, platform::Resumer& resumer,
                         ClockDriverHost& host)
    : settings_(settings), radii_(radii), random_(random), resumer_(resumer), host_(host) {}

QPoint ClockDriver::handOffset(double angle, float radius) const {
    return PolarOffset(angle, static_cast<double>(radius));
}

void ClockDriver::placeHands(QTime now) {
    const int h = now.hour();
    const int m = now.minute();
    const int s = now.second();
    const HandAngles angles = HandAnglesAt(h, m, s);
    if (spinKind_ != kHourBall) {
        host_.placeHand(kHourBall, handOffset(angles.hour, radii_.hour), QString::number(h));
    }
    if (spinKind_ != kMinuteBall) {
        host_.placeHand(kMinuteBall, handOffset(angles.minute, radii_.minute), QString::number(m));
    }
    if (!settings_.Cut[4]) {
        host_.placeHand(kSecondBall, handOffset(angles.second, radii_.second),
                        s == 0 ? QString() : QString::number(s));
    }
}

void ClockDriver::tick(QTime now) {
    const bool firstTick = std::exchange(FirstTick, false);
    if (firstTick) {
        LastHour = LastMinute = LastSecond = 99;
        fullHourDue_ = false;
    }
    if (now.second() == LastSecond) {
        return;
    }
    LastSecond = now.second();
    const bool minuteChanged = now.minute() != LastMinute;
    LastMinute = now.minute();
    const bool hourChanged = now.hour() != LastHour;
    LastHour = now.hour();

    const int m = LastMinute;
    const int s = LastSecond;
    const int h = LastHour;
    // A tick that comes late into a new hour still brings its full hour, once. The first tick after
    // a start brings it only at second 0: a clock started a few seconds past the hour stays quiet.
    if (hourChanged) {
        fullHourDue_ = m == 0 && (s == 0 || !firstTick);
    }
    if (m != 0 || s >= kFullHourLateness.count()) {
        fullHourDue_ = false;
    }
    if (m == 59 && s >= 60 - kFullHourAhead.count() && toldComingHour_ != h) {
        toldComingHour_ = h;
        host_.fullHourComing();
    }
    placeHands(now);
    if (minuteWork_ && !minuteWork_->done()) {
        return; // one spin at a time
    }
    const bool spinMinute = !settings_.Cut[2] && minuteChanged && s == 0;
    const bool fullHour = std::exchange(fullHourDue_, false);
    if (spinMinute || fullHour) {
        minuteWork_ = newMinute(spinMinute, fullHour, m, h);
        // A spin that failed leaves its ball to the ticks again.
        minuteWork_->start(lcQuelo(), "full minute", [this] { spinKind_ = 0; });
    }
}

Task ClockDriver::newMinute(bool spinMinute, bool fullHour, int m, int hourOfDay) {
    if (spinMinute) {
        co_await spin(kMinuteBall, m, radii_.minute);
    }
    if (!fullHour) {
        co_return;
    }
    const int twelveHour = hourOfDay > 12 ? hourOfDay - 12 : hourOfDay;
    ShowHour = twelveHour == 0 ? 12 : twelveHour;
    const HourPlan plan = host_.planFullHour(hourOfDay);
    if (plan.chime) {
        host_.playChime(ShowHour);
    }
    if (!settings_.Cut[3]) {
        co_await spin(kHourBall, twelveHour * 5, radii_.hour);
    }
    if (plan.show && !settings_.Cut[1]) {
        host_.openShow(ShowHour);
    }
}

Task ClockDriver::spin(int kind, int startPos, float radius) {
    random_.randomize();
    const bool clockwise = static_cast<int>(std::floor(2 * random_.rnd())) != 0;
    // Set before the first step and cleared after the last, or a tick in between would pull the
    // ball back to its hand position.
    spinKind_ = kind;
    // The lambda is itself a coroutine that reads its captures by reference. They stay valid
    // because it is a named local of spin, and each step is awaited before the next one begins.
    const auto step = [&](int pos) -> Task {
        host_.spinStep(kind, handOffset(DialAngle(pos), radius));
        co_await platform::Pause(resumer_, kSpinStep);
    };
    // Each round has 61 steps from any start and in both directions. Clockwise from 15, the first
    // loop takes 46 steps (15 to 60) and the second 15 (1 to 15). Position 60 is the same place as
    // 0, so the second loop begins one further on and the ball is not held twice at the top.
    for (int round = 0; round < 2; ++round) {
        if (clockwise) {
            for (int pos = startPos; pos <= 60; ++pos) {
                co_await step(pos);
            }
            for (int pos = 1; pos <= startPos; ++pos) {
                co_await step(pos);
            }
        } else {
            for (int pos = startPos; pos >= 0; --pos) {
                co_await step(pos);
            }
            for (int pos = 59; pos >= startPos; --pos) {
                co_await step(pos);
            }
        }
    }
    spinKind_ = 0;
}

} // namespace quelo
