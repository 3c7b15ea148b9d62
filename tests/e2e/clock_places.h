// SPDX-License-Identifier: MIT
#pragma once

#include "common/dial.h"
#include "queloclock/clock_settings.h"
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/program.h"
#include "tests/e2e/x_display.h"

#include <QPoint>
#include <algorithm>

namespace e2e {

// The pixel place of a window placed at the given twips, at 15 twips per pixel.
inline QPoint pixelsOf(QPoint twips) {
    return {quelo::RoundHalfEven(twips.x() / 15.0), quelo::RoundHalfEven(twips.y() / 15.0)};
}

// The ball clock with the default ring and ball size, centred at the given twips.
inline quelo::ClockSettings clockAt(int formX, int formY) {
    quelo::ClockSettings s;
    s.FormX = formX;
    s.FormY = formY;
    s.Hankei = 800;
    s.Ball_Size = 25;
    return s;
}

// Where numeral k stands, in pixels, for that clock.
inline QPoint numeralAt(const quelo::ClockSettings& s, int k) {
    return pixelsOf(quelo::NumeralTopLeftTwips(s, k, 15, 15));
}

// Whether the ball clock is ready: its fifteen balls mapped, each wholly on the screen. The hand
// balls wait beyond the bottom-right corner until the first tick places them.
inline bool faceReady(const XDisplay& x, const Program& clock) {
    const QRect screen(QPoint(0, 0), x.screenSize());
    const std::vector<TopWindow> windows = x.windowsOf(clock.pid());
    return windows.size() == 15 && std::all_of(windows.begin(), windows.end(), [&](const auto& w) {
               return screen.contains(w.geometry);
           });
}

} // namespace e2e
