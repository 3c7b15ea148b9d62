#pragma once

#include <chrono>
#include <functional>

namespace tests {

// Lets the test's own events run, with short sleeps between, until the condition holds or the
// time is up; answers the condition.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

} // namespace tests
