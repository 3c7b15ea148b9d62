// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/chime_table.h"
#include "queloclock/clock_settings.h"

#include <QString>

namespace quelo {

// What the settings dialog edits and whom it asks to rebuild the face: the program object.
class SettingsHost {
  public:
    virtual ~SettingsHost() = default;
    virtual ClockSettings& settings() = 0;
    virtual ChimeStore& chimes() = 0;
    virtual QString& lastWavFolder() = 0;
    virtual void rebuildFace() = 0;
};

} // namespace quelo
