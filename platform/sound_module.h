// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>

namespace platform {

// One sound started by the sound module; destroying it stops it.
class SoundVoice {
  public:
    virtual ~SoundVoice() = default;
    virtual void stop() = 0;
};

// What the sound module offers. The module is the one part of the programs that links the
// multimedia library; QtSoundPlayer loads it on the first sound played, so a clock that never
// sounds does not carry that library and all it pulls in.
class SoundModule {
  public:
    virtual ~SoundModule() = default;
    // Starts the regular file at path, once or until stopped. onError is called, later, when the
    // file turns out not to be playable or there is no sound device.
    virtual std::unique_ptr<SoundVoice> play(const QString& path, bool looping,
                                             std::function<void()> onError) = 0;
};

} // namespace platform

#define PLATFORM_SOUND_MODULE_IID "org.deskclocks.SoundModule/1"
Q_DECLARE_INTERFACE(platform::SoundModule, PLATFORM_SOUND_MODULE_IID)
