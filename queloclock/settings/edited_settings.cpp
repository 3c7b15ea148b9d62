// SPDX-License-Identifier: MIT
#include "queloclock/settings/edited_settings.h"

#include "common/settings_schema.h"
#include "platform/settings_store.h"
#include "queloclock/quelo_log.h"

namespace quelo {

// Limits stored values to what a scroll bar offers, and writes the edited group of keys, flushing
// at once and reporting the result. With 600 to 900, a stored 950 gives 600, not 900.
std::int16_t ScrollStartValue(int stored, const ScrollRange& range) {
    if (stored < range.lowest || stored > range.highest) {
        return range.lowest;
    }
    return static_cast<std::int16_t>(stored);
}

void WriteEditedSettings(platform::SettingsStore& store, const ClockSettings& settings) {
    common::WriteSettings(store, ClockSettingsSchema(), settings, common::KeyGroup::Choices);
    ReportFailure("settings not saved", store.flush());
}

} // namespace quelo
