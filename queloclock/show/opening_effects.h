// SPDX-License-Identifier: MIT
#pragma once

#include "platform/task.h"

namespace quelo {

class Stage;
using platform::Task;

// The short solos of the hour's own numeral h = StageHour that may open a show. The other
// fourteen sprites stand at home; each effect ends with RedrawStage.

// To a far wall, to the centre, zoom, to a random wall, home.
Task HourBallZoom(Stage& stage);
// Circling out to the screen centre, spiralling in, zoom, spiralling out, circling back.
Task HourBallSpiral(Stage& stage);
// Two laps of an ellipse round the screen centre, growing and shrinking (mode 1) or turning over
// like a coin (any other mode). The only effect that stops at a press.
Task HourBallOrbit(Stage& stage, int mode);

} // namespace quelo
