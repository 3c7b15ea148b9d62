#pragma once

#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/random_source.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "platform/time_source.h"

namespace platform {

// The desktop facilities a program uses, handed to the code that needs them.
struct Services {
    SettingsStore& settings;
    TimeSource& time;
    RandomSource& random;
    SoundPlayer& sound;
    ScreenInfo& screen;
    Clipboard& clipboard;
    EventPump& events;
};

// The real facilities, for a running program (needs a QApplication).
class DesktopServices {
  public:
    explicit DesktopServices(QtSoundPlayer::FailureHandler onSoundFailure = {})
        : sound_(std::move(onSoundFailure)) {}

    Services services() {
        return {settings_, time_, random_, sound_, screen_, clipboard_, events_};
    }

  private:
    IniSettingsStore settings_;
    SystemTimeSource time_;
    SystemRandom random_;
    QtSoundPlayer sound_;
    QtScreenInfo screen_;
    QtClipboard clipboard_;
    QtEventPump events_;
};

} // namespace platform
