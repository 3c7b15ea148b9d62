// SPDX-License-Identifier: MIT
#include "platform/sound_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

QtSoundPlayer::QtSoundPlayer(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::playOnce(const QString& path) {
    start(path, 1);
}

void QtSoundPlayer::playLooping(const QString& path) {
    start(path, QSoundEffect::Infinite);
}

void QtSoundPlayer::stop() {
    if (effect_) {
        effect_->stop();
    }
}

void QtSoundPlayer::start(const QString& path, int loops) {
    stop();
    // The loader would block for ever in a FIFO and read a device without end: only regular
    // files are played.
    if (!QFileInfo(path).isFile()) {
        effect_.reset();
        fail(path, QStringLiteral("missing or not a regular file"));
        return;
    }
    // A fresh effect per start: changing the source of a playing one may keep its old buffer.
    effect_ = std::make_unique<QSoundEffect>();
    QSoundEffect* effect = effect_.get();
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect, path] {
        if (effect->status() == QSoundEffect::Error) {
            fail(path, QStringLiteral("not a playable WAV, or no sound device"));
        }
    });
    effect_->setLoopCount(loops);
    effect_->setSource(QUrl::fromLocalFile(path));
    effect_->play(); // queued until the file is loaded
}

void QtSoundPlayer::fail(const QString& path, const QString& reason) const {
    if (onFailure_) {
        onFailure_(path, reason);
    }
}

} // namespace platform
