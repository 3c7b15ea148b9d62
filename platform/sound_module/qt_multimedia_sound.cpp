// SPDX-License-Identifier: MIT
#include "platform/sound_module.h"

#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace platform {
namespace {

class EffectVoice final : public SoundVoice {
  public:
    EffectVoice(const QString& path, bool looping, std::function<void()> onError) {
        QObject::connect(&effect_, &QSoundEffect::statusChanged, &effect_,
                         [this, onError = std::move(onError)] {
                             if (effect_.status() == QSoundEffect::Error && onError) {
                                 onError();
                             }
                         });
        effect_.setLoopCount(looping ? QSoundEffect::Infinite : 1);
        effect_.setSource(QUrl::fromLocalFile(path));
        effect_.play(); // queued until the file is loaded
    }

    void stop() override { effect_.stop(); }

  private:
    QSoundEffect effect_;
};

} // namespace

// WAV playback on QSoundEffect (PulseAudio or PipeWire).
class QtMultimediaSound final : public QObject, public SoundModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PLATFORM_SOUND_MODULE_IID)
    Q_INTERFACES(platform::SoundModule)

  public:
    // A fresh effect per start: changing the source of a playing one may keep its old buffer.
    std::unique_ptr<SoundVoice> play(const QString& path, bool looping,
                                     std::function<void()> onError) override {
        return std::make_unique<EffectVoice>(path, looping, std::move(onError));
    }
};

} // namespace platform

#include "qt_multimedia_sound.moc"
