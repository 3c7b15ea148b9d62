// SPDX-License-Identifier: MIT
// Writes the twelve hour chimes of the ball clock, bell01.wav to bell12.wav, into the folder
// given as the only argument: a bell struck once for one o'clock up to twelve times for twelve,
// 16-bit mono PCM at 44.1 kHz, starting and ending in silence.

#include "common/pcm_wav.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using common::pcm::kRate;
constexpr double kPeak = 0.5;
constexpr double kStrokeGap = 0.7;    // seconds from one stroke to the next
constexpr double kLastRing = 2.2;     // seconds the last stroke rings
constexpr double kFrequency = 587.33; // D5

// A bell's partials relative to its strike note, with their strengths and how fast each fades:
// the hum an octave below, the strike note, the minor third, the fifth and the octave.
struct Partial {
    double ratio;
    double strength;
    double decay; // seconds to fall to 1/e
};
constexpr std::array<Partial, 5> kPartials{{
    {0.5, 0.35, 1.6},
    {1.0, 1.0, 0.9},
    {1.2, 0.45, 0.6},
    {1.5, 0.25, 0.45},
    {2.0, 0.3, 0.35},
}};

void AddStroke(std::vector<double>& out, double start) {
    const auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t n = 0; first + n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        double value = 0;
        for (const Partial& p : kPartials) {
            value += p.strength * std::exp(-t / p.decay) *
                     std::sin(2 * std::numbers::pi * kFrequency * p.ratio * t);
        }
        out[first + n] += attack * value;
    }
}

std::vector<std::int16_t> Chime(int strokes) {
    std::vector<double> s(
        static_cast<std::size_t>(((strokes - 1) * kStrokeGap + kLastRing) * kRate));
    for (int i = 0; i < strokes; ++i) {
        AddStroke(s, i * kStrokeGap);
    }
    // The last 50 ms fade to silence.
    return common::pcm::Finished(s, kPeak, kRate / 20);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: chime_maker FOLDER\n";
        return 2;
    }
    for (int hour = 1; hour <= 12; ++hour) {
        std::array<char, 16> name{};
        std::snprintf(name.data(), name.size(), "bell%02d.wav", hour);
        const std::string path = std::string(argv[1]) + '/' + name.data();
        if (!common::pcm::WriteWav(path, Chime(hour))) {
            std::cerr << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
