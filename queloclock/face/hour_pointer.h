#pragma once

#include <QCursor>

namespace quelo {

// The mouse pointer over the hour ball: an arrow with a small shaded ball beside its tail, so
// that the ball that opens the menu stands out from the others. Its hot spot is the arrow's tip.
QCursor HourBallPointer();

} // namespace quelo
