// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/wait.h"

#include <chrono>
#include <functional>

namespace tests {

// Runs an event loop as the program's main loop runs (QApplication::exec, at depth one): `start`
// runs from within it, and `done` is asked every few milliseconds from the start until it holds
// or the time is up. Answers `done`. A handler that ran a loop of its own would show there as a
// depth of two (see EventLoopDepth), and `done` may answer its dialog to end that loop.
[[nodiscard]] bool RunMainLoopUntil(const std::function<void()>& start,
                                    const std::function<bool()>& done,
                                    std::chrono::milliseconds limit = kStateWait);

// How many event loops run now on this thread: one within RunMainLoopUntil, more inside a loop
// that a handler runs itself.
int EventLoopDepth();

} // namespace tests
