// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sound_module/sound_decoder.h"

#include <QIODevice>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Feeds the bytes of an open sound to an audio output's device, a stretch at a time: once, or
// round and round until stopped. What the device does not take is kept and written first the
// next time, so that no sound is skipped.
class PcmFeed {
  public:
    enum class Fed {
        More,     // the sound goes on: feed again when the output has room
        AllGiven, // every byte of it is with the device
        Failed,   // the device refused the bytes
    };

    PcmFeed(std::shared_ptr<SoundFile> sound, bool looping);

    // Writes up to room bytes to the device.
    Fed feed(QIODevice& device, std::int64_t room);
    bool allGiven() const { return ended_ && pending_.empty(); }

  private:
    // Reads the next stretch into pending_; false at the end.
    bool readOn();

    std::shared_ptr<SoundFile> sound_;
    bool looping_;
    bool ended_ = false;
    std::vector<std::int16_t> stretch_;
    std::vector<char> pending_;
    std::size_t pendingAt_ = 0;
};

} // namespace platform
