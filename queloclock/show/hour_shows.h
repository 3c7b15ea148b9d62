#pragma once

namespace quelo {

class Stage;

// The shows of the hours, one file each. A show runs its pattern for M_Loop cycles, reads
// StopShow at its checkpoints and, when stopped, as a rule brings the numerals home and redraws
// the clock (Stage::GlideNumeralsHome). One declaration per line, in the order of the hours.

// The numerals scatter to the walls, gather into a ring elsewhere and cross over.
void HourShow1(Stage& stage);

} // namespace quelo
