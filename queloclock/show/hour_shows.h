#pragma once

namespace quelo {

class Stage;

// The shows of the hours, one file each. A show runs its pattern for M_Loop cycles, reads
// StopShow at its checkpoints and, when stopped, brings the numerals home and redraws the clock.

// The numerals scatter to the walls, gather into a ring elsewhere and cross over.
void HourShow1(Stage& stage);
// The numerals line up in a column that turns like a propeller while its middle runs round a
// small circle.
void HourShow2(Stage& stage);
// Two groups of numerals turn opposite ways round the screen centre, their radii breathing in and
// out in opposite sense.
void HourShow3(Stage& stage);
// The ring rolls across the screen as one face, bouncing off the edges.
void HourShow4(Stage& stage);

} // namespace quelo
