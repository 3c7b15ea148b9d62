#pragma once

namespace quelo {

class Stage;

// The shows of the hours, one file each. A show runs its pattern for M_Loop cycles, reads
// StopShow at its checkpoints and, when stopped, brings the numerals home and redraws the clock.

// The numerals scatter to the walls, gather into a ring elsewhere and cross over.
void HourShow1(Stage& stage);
// The numerals glide into a row or column across the middle, then into a ring somewhere else.
void HourShow8(Stage& stage);
// Numeral 9 leads the others as a trail through waves off the screen and back, then on roses.
void HourShow9(Stage& stage);

} // namespace quelo
