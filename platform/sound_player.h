// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPluginLoader;

namespace platform {

class SoundModule;
class SoundVoice;

// WAV playback. Every start cuts off what is playing. Without a sound device, or with a file
// that is missing, not a regular file or not a WAV, nothing is heard and nothing fails.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void playOnce(const QString& path) = 0;
    virtual void playLooping(const QString& path) = 0;
    virtual void stop() = 0;
};

// Plays through the sound module, loaded on the first sound that is started (stop() alone does
// not load it) from the programs' private library folder, found from the executable's folder.
class QtSoundPlayer final : public SoundPlayer {
  public:
    // Told, with the path and the reason, of each sound that cannot be played.
    using FailureHandler = std::function<void(const QString& path, const QString& reason)>;

    explicit QtSoundPlayer(FailureHandler onFailure = {});
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    void playOnce(const QString& path) override;
    void playLooping(const QString& path) override;
    void stop() override;

  private:
    void start(const QString& path, bool looping);
    // The loaded module, or null with moduleError_ saying why it could not be loaded.
    SoundModule* module();

    void fail(const QString& path, const QString& reason) const;

    FailureHandler onFailure_;
    std::unique_ptr<QPluginLoader> loader_;
    SoundModule* module_ = nullptr;
    QString moduleError_;
    std::unique_ptr<SoundVoice> voice_;
};

} // namespace platform
