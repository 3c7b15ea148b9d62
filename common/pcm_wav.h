// SPDX-License-Identifier: MIT
#pragma once

// What the build-time sound makers of both programs share: 16-bit mono PCM at 44.1 kHz, scaled to
// a peak and faded out at its end, written as a WAV file.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace common::pcm {

inline constexpr int kRate = 44100;

// Scales the samples so that their loudest is `peak` of full scale and fades the last
// `fadeSamples` to silence, so that a sound ends (and loops) without a click.
inline std::vector<std::int16_t> Finished(const std::vector<double>& in, double peak,
                                          std::size_t fadeSamples) {
    double loudest = 1e-9;
    for (const double v : in) {
        loudest = std::max(loudest, std::abs(v));
    }
    std::vector<std::int16_t> out(in.size());
    for (std::size_t n = 0; n < in.size(); ++n) {
        const std::size_t left = in.size() - n;
        const double gain = left < fadeSamples ? static_cast<double>(left) / fadeSamples : 1.0;
        out[n] = static_cast<std::int16_t>(std::lround(in[n] / loudest * peak * gain * 32767));
    }
    return out;
}

inline void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

inline bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);        // format chunk size
    PutLittleEndian(out, 1, 2);         // PCM
    PutLittleEndian(out, 1, 2);         // mono
    PutLittleEndian(out, kRate, 4);     // sample rate
    PutLittleEndian(out, kRate * 2, 4); // bytes per second
    PutLittleEndian(out, 2, 2);         // block align
    PutLittleEndian(out, 16, 2);        // bits per sample
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (const std::int16_t v : samples) {
        PutLittleEndian(out, static_cast<std::uint16_t>(v), 2);
    }
    return static_cast<bool>(out);
}

} // namespace common::pcm
