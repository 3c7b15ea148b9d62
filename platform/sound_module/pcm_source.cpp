// SPDX-License-Identifier: MIT
#include "platform/sound_module/pcm_source.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

PcmSource::PcmSource(std::shared_ptr<const DecodedSound> sound, bool looping)
    : sound_(std::move(sound)), looping_(looping) {
    // Opened here so that the device can be read as soon as it is made.
    open(QIODevice::ReadOnly);
}

qint64 PcmSource::size() const {
    return static_cast<qint64>(sound_->samples.size() * sizeof(std::int16_t));
}

qint64 PcmSource::bytesAvailable() const {
    // A looping sound never runs out, so it reports the largest int; an empty one reports nothing
    // even when looping.
    const qint64 left = looping_ && size() > 0 ? std::numeric_limits<int>::max() : size() - at_;
    return left + QIODevice::bytesAvailable();
}

qint64 PcmSource::readData(char* data, qint64 maxSize) {
    const auto* bytes = reinterpret_cast<const char*>(sound_->samples.data());
    qint64 done = 0;
    while (done < maxSize) {
        if (at_ == size()) {
            // Without the size check an empty looping sound would spin here for ever. Otherwise a
            // loop wraps within one read: 10 bytes asked of a 6-byte sound copy 6, then 4, leaving
            // at_ at 4.
            if (!looping_ || size() == 0) {
                break;
            }
            at_ = 0;
        }
        const qint64 n = std::min(maxSize - done, size() - at_);
        std::memcpy(data + done, bytes + at_, static_cast<std::size_t>(n));
        done += n;
        at_ += n;
    }
    return done;
}

} // namespace platform
