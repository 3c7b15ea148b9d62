// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Why a sound is not heard.
enum class SoundFault {
    NotARegularFile, // missing, a folder, a FIFO, a device
    Unreadable,      // cannot be opened
    NotASound,       // no sound format that is decoded, or not a sound at all
    NoSound,         // a sound format, but no samples in it
    Damaged,         // cut short or broken inside
    OutOfMemory,     // there is not the memory to decode or play it
    NoModule,        // the sound module could not be loaded
    NoDevice,        // decoded, but no sound device takes it
};

struct SoundProblem {
    SoundFault fault;
    QString detail; // for the log: what the decoder or the device said
};

// Plays one sound at a time. Decoding runs on a thread of its own and playing on another, so
// that neither waits on the thread that calls.
class SoundEngine {
  public:
    // Called on the calling thread, later, when the sound cannot be decoded or played.
    using ProblemHandler = std::function<void(const SoundProblem&)>;
    // Called on the calling thread, later: nothing when the file plays.
    using CheckHandler = std::function<void(const std::optional<SoundProblem>&)>;

    // Destroying the engine stops what plays and ends its threads.
    virtual ~SoundEngine() = default;
    // Cuts off what plays and starts the file, once or until stopped.
    virtual void play(const QString& path, bool looping, ProblemHandler onProblem) = 0;
    virtual void stop() = 0;
    // Decodes the file as play() would, without playing it.
    virtual void check(const QString& path, CheckHandler done) = 0;
};

// What the sound module offers. The module is the one part of the programs that links the
// multimedia and the audio file libraries; QtSoundPlayer loads it on the first sound, so a
// clock that never sounds does not carry those libraries and all they pull in.
class SoundModule {
  public:
    virtual ~SoundModule() = default;
    // An engine that lives on the calling thread (which runs an event loop).
    virtual std::unique_ptr<SoundEngine> createEngine() = 0;
};

} // namespace platform

#define PLATFORM_SOUND_MODULE_IID "org.deskclocks.SoundModule/2"
Q_DECLARE_INTERFACE(platform::SoundModule, PLATFORM_SOUND_MODULE_IID)
