// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QStringList>

namespace e2e {

// Drives the tests' X server's real pointer and keyboard. This process keeps handling its events
// while xdotool runs, so that windows of the test itself see the pointer and keys too.
[[nodiscard]] bool xdotool(const QStringList& arguments);
[[nodiscard]] bool pointerTo(QPoint screenPos);
// Presses the left button at `from`, moves in small steps by `by`, and lets go.
[[nodiscard]] bool dragBy(QPoint from, QPoint by);
// Moves the pointer to `at` and clicks a button there (1 left, 3 right).
[[nodiscard]] bool click(QPoint at, int button = 1);
[[nodiscard]] bool key(const QString& name);

} // namespace e2e
