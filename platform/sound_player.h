// SPDX-License-Identifier: MIT
#pragma once

#include "platform/sound_module.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPluginLoader;

namespace platform {

// Sound file playback. Every start cuts off what is playing. Without a sound device, or with a
// file that is missing, not a regular file or no sound, nothing is heard and nothing fails.
class SoundPlayer {
  public:
    using CheckHandler = SoundEngine::CheckHandler;

    virtual ~SoundPlayer() = default;
    virtual void playOnce(const QString& path) = 0;
    virtual void playLooping(const QString& path) = 0;
    virtual void stop() = 0;
    // Finds out, without playing it and without holding up the caller, whether the file plays:
    // done is called on the caller's thread, at once or later, with nothing when it does.
    virtual void check(const QString& path, CheckHandler done) = 0;
};

// Plays through the sound module, loaded on the first sound that is started or checked (stop()
// alone does not load it) from the programs' private library folder, found from the
// executable's folder.
class QtSoundPlayer final : public SoundPlayer {
  public:
    // Told, with the path and the reason, of a sound that cannot be played: once for each path.
    using FailureHandler = std::function<void(const QString& path, const QString& reason)>;

    explicit QtSoundPlayer(FailureHandler onFailure = {});
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    void playOnce(const QString& path) override;
    void playLooping(const QString& path) override;
    void stop() override;
    void check(const QString& path, CheckHandler done) override;

  private:
    void start(const QString& path, bool looping);
    // The engine of the loaded module, or null with moduleError_ saying why there is none.
    SoundEngine* engine();

    void fail(const QString& path, const SoundProblem& problem);

    FailureHandler onFailure_;
    std::unique_ptr<QPluginLoader> loader_;
    std::unique_ptr<SoundEngine> engine_;
    QString moduleError_;
    QSet<QString> reported_;
};

} // namespace platform
