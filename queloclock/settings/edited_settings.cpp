// SPDX-License-Identifier: MIT
#include "queloclock/settings/edited_settings.h"

#include "common/stored_text.h"
#include "platform/settings_store.h"
#include "queloclock/quelo_log.h"

namespace quelo {

std::int16_t ScrollStartValue(int stored, const ScrollRange& range) {
    if (stored < range.lowest || stored > range.highest) {
        return range.lowest;
    }
    return static_cast<std::int16_t>(stored);
}

void WriteEditedSettings(platform::SettingsStore& store, const ClockSettings& settings) {
    const auto write = [&store](const QString& key, const QString& text) {
        store.writeText(kSettingsApp, kSettingsSection, key, text);
    };
    const auto perKind = [](const char* base, int kind) {
        return QString::fromLatin1(base) + QString::number(kind);
    };
    write(QStringLiteral("Hankei"), common::StoredText(settings.Hankei));
    write(QStringLiteral("Ball_Size"), common::StoredText(settings.Ball_Size));
    for (int i = 1; i <= 4; ++i) {
        const auto at = static_cast<std::size_t>(i);
        write(perKind("M_Color", i), common::StoredColour(settings.M_Color[at]));
        write(perKind("M_Color_J", i), common::StoredColour(settings.M_Color_J[at]));
        write(perKind("Moji", i), common::StoredFlag(settings.Moji[at]));
        write(perKind("Cut", i), common::StoredFlag(settings.Cut[at]));
    }
    write(QStringLiteral("M_Color_B"), common::StoredColour(settings.M_Color_B));
    write(QStringLiteral("M_Loop"), common::StoredText(settings.M_Loop));
    ReportFailure("settings not saved", store.flush());
}

} // namespace quelo
