// SPDX-License-Identifier: MIT
#pragma once

namespace quelo {

class Stage;

// The shows of the hours, one file each (hour_show_<N>.cpp). A show runs its pattern for M_Loop
// cycles, reads StopShow at its checkpoints and, when stopped, as a rule brings the numerals
// home and redraws the clock (Stage::GlideNumeralsHome). Each is declared here in its own block;
// the dispatcher's table names those that are written.

// Hour 1: the numerals scatter to the walls, gather into a ring elsewhere and cross over.
void HourShow1(Stage& stage);

// Hour 2: spinning column.
void HourShow2(Stage& stage);

// Hour 3: breathing counter-turning rings.
void HourShow3(Stage& stage);

// Hour 4: rolling clock face.
void HourShow4(Stage& stage);

// Hour 5: bouncing and swelling wheel.
void HourShow5(Stage& stage);

// Hour 6: drifting and flipping clock.
void HourShow6(Stage& stage);

// Hour 7: folding and unfolding face.
void HourShow7(Stage& stage);

// Hour 8: the numerals glide into a row or a column across the middle, then onto a ring elsewhere.
void HourShow8(Stage& stage);

// Hour 9: numeral 9 leads the others as a trail in waves off the screen and back, then on roses.
void HourShow9(Stage& stage);

// Hour 10: mirrored faces.
void HourShow10(Stage& stage);

// Hour 11: tumbling face.
void HourShow11(Stage& stage);

// Hour 12: bouncing snake.
void HourShow12(Stage& stage);

} // namespace quelo
