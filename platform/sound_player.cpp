// SPDX-License-Identifier: MIT
#include "platform/sound_player.h"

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

// Only regular files are handed on: nothing waits on a FIFO or reads a device without end.
std::optional<SoundProblem> NotPlayableHere(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return SoundProblem{SoundFault::NotARegularFile, QStringLiteral("missing")};
    }
    if (!info.isFile()) {
        return SoundProblem{SoundFault::NotARegularFile, QStringLiteral("not a regular file")};
    }
    return std::nullopt;
}

} // namespace

QtSoundPlayer::QtSoundPlayer(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}

// The engine stops what plays and ends its threads without waiting on any for long; the module
// stays loaded, as QPluginLoader's destructor does not unload it.
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::playOnce(const QString& path) {
    start(path, false);
}

void QtSoundPlayer::playLooping(const QString& path) {
    start(path, true);
}

void QtSoundPlayer::stop() {
    if (engine_) {
        engine_->stop();
    }
}

void QtSoundPlayer::start(const QString& path, bool looping) {
    if (const auto problem = NotPlayableHere(path)) {
        fail(path, *problem);
        return;
    }
    SoundEngine* sound = engine();
    if (!sound) {
        fail(path, {SoundFault::NoModule, moduleError_});
        return;
    }
    sound->play(path, looping, [this, path](const SoundProblem& problem) { fail(path, problem); });
}

void QtSoundPlayer::check(const QString& path, CheckHandler done) {
    if (const auto problem = NotPlayableHere(path)) {
        done(problem);
        return;
    }
    SoundEngine* sound = engine();
    if (!sound) {
        done(SoundProblem{SoundFault::NoModule, moduleError_});
        return;
    }
    sound->check(path, std::move(done));
}

SoundEngine* QtSoundPlayer::engine() {
    if (!loader_) {
        loader_ = std::make_unique<QPluginLoader>(SoundModulePath());
        if (auto* module = qobject_cast<SoundModule*>(loader_->instance())) {
            engine_ = module->createEngine();
        } else {
            moduleError_ = loader_->isLoaded()
                               ? QStringLiteral("the sound module %1 is not the expected one")
                                     .arg(loader_->fileName())
                               : QStringLiteral("the sound module %1 could not be loaded: %2")
                                     .arg(SoundModulePath(), loader_->errorString());
        }
    }
    return engine_.get();
}

void QtSoundPlayer::fail(const QString& path, const SoundProblem& problem) {
    if (!onFailure_ || reported_.contains(path)) {
        return;
    }
    reported_.insert(path);
    onFailure_(path, problem.detail);
}

} // namespace platform
