// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace tests {

// How long a test waits for a state it expects: long enough for a machine loaded with other
// builds and servers, and no cost on a quiet one, where the wait ends as the state comes.
inline constexpr std::chrono::seconds kStateWait{30};
// The same for Qt's waits that take milliseconds.
inline constexpr int kStateWaitMs = static_cast<int>(std::chrono::milliseconds(kStateWait).count());

// Lets the test's own events run, with short sleeps between, until the condition holds or the
// time is up; answers the condition. Callers say in their assertion what did not happen. A
// shorter limit only where the span is itself the subject.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = kStateWait);

// Lets the test's own events run for the whole span. Only for tests whose subject is the span
// itself: something must keep going, or nothing may happen, for that long.
void runEventsFor(std::chrono::milliseconds span);

} // namespace tests
