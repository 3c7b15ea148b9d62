#include "platform/random_source.h"

#include <chrono>

namespace platform {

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

ScriptedRandom::ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {
    if (values_.empty()) {
        values_.push_back(0.5);
    }
}

double ScriptedRandom::rnd() {
    return values_[next_++ % values_.size()];
}

} // namespace platform
