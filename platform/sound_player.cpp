// SPDX-License-Identifier: MIT
#include "platform/sound_player.h"

#include "platform/sound_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace platform {
namespace {

// The module's place relative to the executable's folder, the same in the build tree and in an
// installation (set by the build). Nothing else, neither the library path nor the environment,
// chooses what is loaded.
QString SoundModulePath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                           QStringLiteral(CLOCKS_SOUND_MODULE_FROM_BIN));
}

} // namespace

QtSoundPlayer::QtSoundPlayer(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

// The module stays loaded: QPluginLoader's destructor does not unload it.
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::playOnce(const QString& path) {
    start(path, false);
}

void QtSoundPlayer::playLooping(const QString& path) {
    start(path, true);
}

void QtSoundPlayer::stop() {
    if (voice_) {
        voice_->stop();
    }
}

void QtSoundPlayer::start(const QString& path, bool looping) {
    stop();
    // The loader would block for ever in a FIFO and read a device without end: only regular
    // files are played.
    if (!QFileInfo(path).isFile()) {
        voice_.reset();
        fail(path, QStringLiteral("missing or not a regular file"));
        return;
    }
    SoundModule* sound = module();
    if (!sound) {
        voice_.reset();
        fail(path, moduleError_);
        return;
    }
    voice_ = sound->play(path, looping, [this, path] {
        fail(path, QStringLiteral("not a playable WAV, or no sound device"));
    });
}

SoundModule* QtSoundPlayer::module() {
    if (!loader_) {
        loader_ = std::make_unique<QPluginLoader>(SoundModulePath());
        module_ = qobject_cast<SoundModule*>(loader_->instance());
        if (!module_) {
            moduleError_ = loader_->isLoaded()
                               ? QStringLiteral("the sound module %1 is not the expected one")
                                     .arg(loader_->fileName())
                               : QStringLiteral("the sound module %1 could not be loaded: %2")
                                     .arg(SoundModulePath(), loader_->errorString());
        }
    }
    return module_;
}

void QtSoundPlayer::fail(const QString& path, const QString& reason) const {
    if (onFailure_) {
        onFailure_(path, reason);
    }
}

} // namespace platform
