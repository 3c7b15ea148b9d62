// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sound_module/sound_decoder.h"

#include <QIODevice>
#include <memory>

namespace platform {

// The bytes of a decoded sound as the output is fed them: once, or round and round for ever.
class PcmSource final : public QIODevice {
    Q_OBJECT

  public:
    PcmSource(std::shared_ptr<const DecodedSound> sound, bool looping);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    qint64 size() const;

    std::shared_ptr<const DecodedSound> sound_;
    bool looping_;
    qint64 at_ = 0;
};

} // namespace platform
