// SPDX-License-Identifier: MIT
// The pendulum clock's settings reader on any INI text: never crashes, changes nothing on disk,
// keeps the position and the dial within what the window can use; and every key of the schema
// written into that file, a text of its own each and then the values read, reads back as it was
// written.

#include "common/stored_text.h"
#include "lomarclock/pendulum_settings.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "tests/fuzz/settings_fuzz_support.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::SettingsFile file(lomar::kSettingsApp, data, size);
    if (!file.written()) {
        return 0;
    }
    lomar::PendulumSettings s;
    {
        platform::IniSettingsStore store(file.configHome());
        s = lomar::LoadPendulumSettings(store, platform::FixedScreenInfo(QSize(1024, 768), 15),
                                        QSize(98, 157), file.configHome());
    }
    const bool dialKnown = s.DialScale == lomar::DialScaleOf(lomar::kCircle) ||
                           s.DialScale == lomar::DialScaleOf(lomar::kUprightEllipse) ||
                           s.DialScale == lomar::DialScaleOf(lomar::kWideEllipse);
    if (!file.unchanged() || !dialKnown || std::abs(s.FormX) > common::kPositionLimitTwips ||
        std::abs(s.FormY) > common::kPositionLimitTwips) {
        std::abort();
    }
    if (!fuzz::SentinelsReadBack(file, lomar::PendulumSettingsSchema())) {
        std::abort(); // a write was dropped
    }
    {
        platform::IniSettingsStore store(file.configHome());
        common::WriteSettings(store, lomar::PendulumSettingsSchema(), s);
    }
    platform::IniSettingsStore store(file.configHome());
    if (lomar::LoadPendulumSettings(store, platform::FixedScreenInfo(QSize(1024, 768), 15),
                                    QSize(98, 157), file.configHome()) != s) {
        std::abort(); // a key of the schema was not written as it is read
    }
    return 0;
}
