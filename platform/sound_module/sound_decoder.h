// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sound_module.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

struct sf_private_tag;

namespace platform {

// The longest stretch of a file that is played: a chime or an alarm longer than this plays its
// first ten minutes.
inline constexpr int kLongestSoundSeconds = 600;
// The most channels and the highest rate taken from a file's header; beyond them a file is no
// sound one plays (the sound servers mix at most 8 channels and 384 kHz).
inline constexpr int kMostChannels = 8;
inline constexpr int kHighestSampleRate = 384'000;

// An open sound file, read on as 16-bit samples, channels interleaved, at the file's own rate, a
// stretch at a time: nothing but one stretch is held, however long the sound. libsndfile reads WAV
// of every encoding, AIFF, FLAC, Ogg Vorbis, Opus and MP3. Used by one thread at a time.
class SoundFile {
  public:
    using Opened = std::variant<std::unique_ptr<SoundFile>, SoundProblem>;

    // Only a regular file is read, and opening it never waits (a FIFO put in its place is
    // refused, not waited on). A file whose sound data is shorter than its header says is cut
    // short.
    static Opened open(const QString& path);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // The frames the header declares, or none when it does not say.
    std::optional<std::int64_t> declaredFrames() const { return declaredFrames_; }

    // Reads on, up to as many whole frames as fit in out, never past the longest stretch: the
    // frames read, 0 at the end or when reading fails (problem() then says why).
    std::int64_t read(std::span<std::int16_t> out);
    std::optional<SoundProblem> problem() const;
    // Back to the first frame; false when the file cannot go back.
    bool rewind();

  private:
    SoundFile(int fd, sf_private_tag* file, int sampleRate, int channels,
              std::optional<std::int64_t> declaredFrames);

    int fd_;
    sf_private_tag* file_;
    int sampleRate_;
    int channels_;
    std::optional<std::int64_t> declaredFrames_;
    std::int64_t framesRead_ = 0;
    std::vector<float> chunk_;
};

// Reads all of an open file, as playing it would, keeping none of it, and goes back to its start:
// nothing when it plays through, or why it does not (broken inside, cut short, no samples). Stops
// early, with a Damaged problem, when cancelled becomes true.
std::optional<SoundProblem> ReadThrough(SoundFile& file, const std::atomic<bool>& cancelled);

// Opens the file and reads it through: the open file, at its start, or why it does not play.
SoundFile::Opened OpenAndReadThrough(const QString& path, const std::atomic<bool>& cancelled);

} // namespace platform
