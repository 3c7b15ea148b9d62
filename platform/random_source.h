// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace platform {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1).
    virtual double rnd() = 0;
    // Seeds the generator again from a high-resolution clock.
    virtual void randomize() = 0;
};

class SystemRandom final : public RandomSource {
  public:
    SystemRandom();
    double rnd() override;
    void randomize() override;

  private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
};

// Thrown by a ScriptedRandom that gives each value once when one more is asked for.
struct ScriptedValuesExhausted {};

// Returns the given values in turn, cycled (an empty list gives 0.5) or each once; reseeding
// does nothing.
class ScriptedRandom final : public RandomSource {
  public:
    enum class Repeat { Cycle, Once };
    explicit ScriptedRandom(std::vector<double> values, Repeat repeat = Repeat::Cycle);
    double rnd() override;
    void randomize() override {}

  private:
    std::vector<double> values_;
    Repeat repeat_;
    std::size_t next_ = 0;
};

} // namespace platform
