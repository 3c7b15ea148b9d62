// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sound_module.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <variant>
#include <vector>

namespace platform {

// A sound decoded to 16-bit samples, channels interleaved, at the file's own rate.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

using DecodeResult = std::variant<DecodedSound, SoundProblem>;

// The longest stretch of a file that is decoded: a chime or an alarm longer than this plays its
// first ten minutes (ten minutes of stereo at 48 kHz are 110 MB).
inline constexpr int kLongestSoundSeconds = 600;

// Decodes a sound file with libsndfile: WAV of every encoding, AIFF, FLAC, Ogg Vorbis, Opus and
// MP3. Only a regular file is read, and opening it never waits (a FIFO put in its place is
// refused, not waited on). Stops early, with a Damaged problem, when cancelled becomes true.
DecodeResult DecodeSoundFile(const QString& path, const std::atomic<bool>& cancelled);

} // namespace platform
