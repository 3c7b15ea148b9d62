// SPDX-License-Identifier: MIT
// The ball clock's settings reader on any INI text: never crashes, changes nothing on disk, and
// keeps the values the clock's arithmetic relies on within their limits; and every key of the
// schema written into that file, a text of its own each and then the values read, reads back as
// it was written.

#include "common/stored_text.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "queloclock/clock_settings.h"
#include "tests/fuzz/settings_fuzz_support.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::SettingsFile file(quelo::kSettingsApp, data, size);
    if (!file.written()) {
        return 0;
    }
    quelo::ClockSettings s;
    {
        platform::IniSettingsStore store(file.configHome());
        s = quelo::ReadClockSettings(store, platform::FixedScreenInfo(QSize(1024, 768), 15),
                                     QTime(10, 0));
    }
    if (!file.unchanged() || s.Ball_Size < quelo::kMinBallSize ||
        s.Ball_Size > quelo::kMaxBallSize || std::abs(s.FormX) > common::kPositionLimitTwips ||
        std::abs(s.FormY) > common::kPositionLimitTwips) {
        std::abort();
    }
    if (!fuzz::SentinelsReadBack(file, quelo::ClockSettingsSchema())) {
        std::abort(); // a write was dropped
    }
    {
        platform::IniSettingsStore store(file.configHome());
        common::WriteSettings(store, quelo::ClockSettingsSchema(), s);
    }
    platform::IniSettingsStore store(file.configHome());
    if (quelo::ReadClockSettings(store, platform::FixedScreenInfo(QSize(1024, 768), 15),
                                 QTime(10, 0)) != s) {
        std::abort(); // a key of the schema was not written as it is read
    }
    return 0;
}
