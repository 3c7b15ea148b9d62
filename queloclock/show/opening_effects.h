// SPDX-License-Identifier: MIT
#pragma once

namespace quelo {

class Stage;

// The short solos of the hour's own numeral h = StageHour that may open a show. The other
// fourteen sprites stand at home; each effect ends with RedrawStage.

// To a far wall, to the centre, zoom, to a random wall, home.
void HourBallZoom(Stage& stage);
// Circling out to the screen centre, spiralling in, zoom, spiralling out, circling back.
void HourBallSpiral(Stage& stage);
// Two laps of an ellipse round the screen centre, growing and shrinking (mode 1) or turning over
// like a coin (any other mode). The only effect that stops at a press.
void HourBallOrbit(Stage& stage, int mode);

} // namespace quelo
