// SPDX-License-Identifier: MIT
#include "platform/sound_module/pcm_source.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kStretchFrames = 2048;

} // namespace

PcmFeed::PcmFeed(std::shared_ptr<SoundFile> sound, bool looping)
    : sound_(std::move(sound)), looping_(looping),
      stretch_(kStretchFrames * static_cast<std::size_t>(sound_->channels())) {}

bool PcmFeed::readOn() {
    std::int64_t frames = sound_->read(stretch_);
    // A loop goes back to the start, unless the start itself has nothing to read.
    if (frames == 0 && looping_ && sound_->rewind()) {
        frames = sound_->read(stretch_);
    }
    if (frames == 0) {
        ended_ = true;
        return false;
    }
    const auto bytes = static_cast<std::size_t>(frames) *
                       static_cast<std::size_t>(sound_->channels()) * sizeof(std::int16_t);
    pending_.resize(bytes);
    std::memcpy(pending_.data(), stretch_.data(), bytes);
    pendingAt_ = 0;
    return true;
}

PcmFeed::Fed PcmFeed::feed(QIODevice& device, std::int64_t room) {
    while (room > 0) {
        if (pendingAt_ == pending_.size()) {
            pending_.clear();
            pendingAt_ = 0;
            if (ended_ || !readOn()) {
                return Fed::AllGiven;
            }
        }
        const auto size =
            std::min<std::int64_t>(room, static_cast<std::int64_t>(pending_.size() - pendingAt_));
        const qint64 written = device.write(pending_.data() + pendingAt_, size);
        if (written < 0) {
            return Fed::Failed;
        }
        pendingAt_ += static_cast<std::size_t>(written);
        room -= written;
        if (written < size) {
            break; // the device is full for now
        }
    }
    return allGiven() ? Fed::AllGiven : Fed::More;
}

} // namespace platform
