// SPDX-License-Identifier: MIT
#include "platform/random_source.h"

#include <chrono>

namespace platform {

// Draws random numbers from a clock-seeded engine, or replays a given list through a running
// index.
SystemRandom::SystemRandom() {
    randomize();
}

double SystemRandom::rnd() {
    const double r = uniform_(engine_);
    return r < 1.0 ? r : 0.0; // some library versions can return the upper bound
}

void SystemRandom::randomize() {
    engine_.seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

ScriptedRandom::ScriptedRandom(std::vector<double> values, Repeat repeat)
    : values_(std::move(values)), repeat_(repeat) {
    // Keeps the modulo in rnd from dividing by zero. With Once an empty list stays empty and the
    // first rnd throws.
    if (values_.empty() && repeat_ == Repeat::Cycle) {
        values_.push_back(0.5);
    }
}

double ScriptedRandom::rnd() {
    if (repeat_ == Repeat::Once && next_ >= values_.size()) {
        throw ScriptedValuesExhausted{};
    }
    // Three values cycle through indexes 0, 1, 2, 0.
    return values_[next_++ % values_.size()];
}

} // namespace platform
