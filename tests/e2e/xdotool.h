#pragma once

#include <QPoint>
#include <QStringList>

namespace e2e {

// Drives the tests' X server's real pointer and keyboard.
bool xdotool(const QStringList& arguments);
bool pointerTo(QPoint screenPos);
// Presses the left button at `from`, moves in small steps by `by`, and lets go.
bool dragBy(QPoint from, QPoint by);
bool click(QPoint at, int button);

} // namespace e2e
