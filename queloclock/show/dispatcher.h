// SPDX-License-Identifier: MIT
#pragma once

#include "platform/task.h"

#include <optional>

namespace quelo {

class Stage;
using platform::Task;

enum class OpeningEffect { None, Zoom, Spiral, Orbit1, Orbit2 };

using HourShow = Task (*)(Stage&);

// The show of the hour 1 to 12; none for any other value or an hour whose show is not there.
HourShow HourShowOf(int hour);

// None unless the numerals show their numbers; otherwise a reseed and k = Int(4 x Rnd) picks
// zoom, spiral, orbit mode 1 or orbit mode 2.
OpeningEffect ChooseOpeningEffect(Stage& stage);

// Plays the effect with the numeral of StageHour; nothing when that is not an hour 1 to 12.
Task PlayOpeningEffect(Stage& stage, OpeningEffect effect);

// The dispatcher from its redraw on: the clock on the plain stage, the wait for the next whole
// second, the opening effect (the given one, or the dispatcher's own choice) and the show of
// ShowHour.
Task PlayShowFromRedraw(Stage& stage, std::optional<OpeningEffect> opening = std::nullopt);

// The whole dispatcher: the iris onto the clock, the photograph hidden, then the above.
Task RunDispatcher(Stage& stage);

} // namespace quelo
