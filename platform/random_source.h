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

// Returns the given values in turn, cycled; reseeding does nothing.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<double> values);
    double rnd() override;
    void randomize() override {}

  private:
    std::vector<double> values_;
    std::size_t next_ = 0;
};

} // namespace platform
