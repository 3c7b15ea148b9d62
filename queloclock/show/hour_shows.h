// SPDX-License-Identifier: MIT
#pragma once

#include "platform/task.h"

namespace quelo {

class Stage;
using platform::Task;

// The shows of the hours, one file each (hour_show_<N>.cpp). A show runs its pattern for M_Loop
// cycles, reads StopShow at its checkpoints and, when stopped, as a rule brings the numerals
// home and redraws the clock (Stage::GlideNumeralsHome).

// Hour 1: the numerals scatter to the walls, gather into a ring elsewhere and cross over.
Task HourShow1(Stage& stage);

// Hour 2: spinning column.
Task HourShow2(Stage& stage);

// Hour 3: breathing counter-turning rings.
Task HourShow3(Stage& stage);

// Hour 4: rolling clock face.
Task HourShow4(Stage& stage);

// Hour 5: bouncing and swelling wheel.
Task HourShow5(Stage& stage);

// Hour 6: drifting and flipping clock.
Task HourShow6(Stage& stage);

// Hour 7: folding and unfolding face.
Task HourShow7(Stage& stage);

// Hour 8: the numerals glide into a row or a column across the middle, then onto a ring elsewhere.
Task HourShow8(Stage& stage);

// Hour 9: numeral 9 leads the others as a trail in waves off the screen and back, then on roses.
Task HourShow9(Stage& stage);

// Hour 10: mirrored faces.
Task HourShow10(Stage& stage);

// Hour 11: tumbling face.
Task HourShow11(Stage& stage);

// Hour 12: bouncing snake.
Task HourShow12(Stage& stage);

} // namespace quelo
