// SPDX-License-Identifier: MIT
#pragma once

#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/session_screen.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "platform/task.h"
#include "platform/time_source.h"

#include <memory>
#include <optional>

namespace platform {

// The desktop facilities a program uses, handed to the code that needs them.
struct Services {
    SettingsStore& settings;
    TimeSource& time;
    RandomSource& random;
    SoundPlayer& sound;
    ScreenInfo& screen;
    Resumer& resumer;
};

// The real facilities, for a running program (needs a QApplication). The settings live in the
// config home; without one they are kept in memory and nothing is written.
class DesktopServices {
  public:
    explicit DesktopServices(QtSoundPlayer::FailureHandler onSoundFailure = {},
                             std::optional<QString> configHome = UserConfigHome())
        : configHome_(std::move(configHome)),
          settings_(configHome_ ? std::unique_ptr<SettingsStore>(
                                      std::make_unique<IniSettingsStore>(*configHome_))
                                : std::make_unique<MemorySettingsStore>()),
          sound_(std::move(onSoundFailure)) {}

    Services services() { return {*settings_, time_, random_, sound_, screen_, resumer_}; }
    const std::optional<QString>& configHome() const { return configHome_; }
    // See SessionScreenInfo::preparePhotographs.
    void preparePhotographs() { screen_.preparePhotographs(); }

  private:
    std::optional<QString> configHome_;
    std::unique_ptr<SettingsStore> settings_;
    SystemTimeSource time_;
    SystemRandom random_;
    QtSoundPlayer sound_;
    SessionScreenInfo screen_;
    MainLoopResumer resumer_;
};

} // namespace platform
