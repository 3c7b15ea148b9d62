// SPDX-License-Identifier: MIT
// Writes the three alarm sounds of the pendulum clock, Sound1.wav to Sound3.wav, into the folder
// given as the only argument: 16-bit mono PCM at 44.1 kHz. Each starts and ends in silence, so that
// it loops without a click.

#include "common/pcm_wav.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using common::pcm::kRate;
constexpr double kPeak = 0.45;

using Samples = std::vector<double>;

// A struck note: a few harmonics under an exponential decay, with a 5 ms attack.
void AddBell(Samples& out, double start, double frequency, double decay, double length,
             const std::array<double, 3>& harmonics) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double attack = std::min(1.0, t / 0.005);
        double value = 0;
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            value += harmonics[h] *
                     std::sin(2 * std::numbers::pi * frequency * static_cast<double>(h + 1) * t);
        }
        out[first + n] += value * attack * std::exp(-t / decay);
    }
}

// A soft beep: a sine under a raised-cosine envelope.
void AddBeep(Samples& out, double start, double frequency, double length) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kRate;
        const double envelope = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / length);
        out[first + n] += envelope * std::sin(2 * std::numbers::pi * frequency * t);
    }
}

// Scales to the common peak and fades the last 20 ms to silence.
std::vector<std::int16_t> Finish(const Samples& in) {
    return common::pcm::Finished(in, kPeak, kRate / 50);
}

// Two bell strokes falling a third: ding-dong.
Samples DingDong() {
    Samples s(static_cast<std::size_t>(1.6 * kRate));
    AddBell(s, 0.0, 659.25, 0.25, 0.8, {1.0, 0.35, 0.12});
    AddBell(s, 0.45, 523.25, 0.3, 1.15, {1.0, 0.35, 0.12});
    return s;
}

// Three short beeps and a breath.
Samples TripleBeep() {
    Samples s(static_cast<std::size_t>(1.1 * kRate));
    for (int i = 0; i < 3; ++i) {
        AddBeep(s, 0.22 * i, 880.0, 0.16);
    }
    return s;
}

// A rising major arpeggio on a soft mallet.
Samples Arpeggio() {
    Samples s(static_cast<std::size_t>(1.2 * kRate));
    const std::array<double, 4> notes{523.25, 659.25, 783.99, 1046.5};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        AddBell(s, 0.18 * static_cast<double>(i), notes[i], 0.12, 0.5, {1.0, 0.2, 0.05});
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: alarm_sound_maker FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::array<Samples, 3> sounds{DingDong(), TripleBeep(), Arpeggio()};
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const std::string path = folder + "/Sound" + std::to_string(i + 1) + ".wav";
        if (!common::pcm::WriteWav(path, Finish(sounds[i]))) {
            std::cerr << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
