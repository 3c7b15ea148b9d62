// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace tests {

// Lets the test's own events run, with short sleeps between, until the condition holds or the
// time is up; answers the condition. Callers say in their assertion what did not happen.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit);

// Lets the test's own events run for the whole span. Only for tests whose subject is the span
// itself: something must keep going, or nothing may happen, for that long.
void runEventsFor(std::chrono::milliseconds span);

} // namespace tests
