#pragma once

namespace quelo {

class Stage;

// The shows of the hours, one file each. A show runs its pattern for M_Loop cycles, reads
// StopShow at its checkpoints and, when stopped, brings the numerals home and redraws the clock.

// The numerals scatter to the walls, gather into a ring elsewhere and cross over.
void HourShow1(Stage& stage);

// The numerals glide onto face after face, each one mirrored, the last onto home.
void HourShow10(Stage& stage);

// The face tumbles over its edge again and again, in runs at right angles.
void HourShow11(Stage& stage);

// The numerals follow numeral 1 as a snake that bounces off the edges and loops the loop.
void HourShow12(Stage& stage);

} // namespace quelo
