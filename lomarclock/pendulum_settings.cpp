// SPDX-License-Identifier: MIT
#include "lomarclock/pendulum_settings.h"

#include "common/dial.h"
#include "common/file_exists.h"
#include "common/monitors.h"
#include "common/stored_text.h"
#include "lomarclock/lomar_log.h"
#include "platform/screen.h"
#include "platform/settings_store.h"

namespace lomar {

namespace {

// Maps the clock's stored keys to the fields of PendulumSettings and loads, repairs and saves
// them. One schema drives both directions: reading fills the fields by it, and writing uses it
// whole or only for its place group. Loading then derives what is not stored, namely the dial
// factors and sound paths, moves a lost window back and marks alarms without a sound file. Both
// writers flush the store and report a failure, without passing it on to the caller.
QString keyOf(const char* base, int index) {
    return QString::fromLatin1(base) + QString::number(index);
}

// The order in which keys are pushed is the order of the schema, so a new key's position here
// matters. Each entry pairs a key name with a function that finds its field in whatever settings
// object is given, plus the default text.
common::SettingsSchema<PendulumSettings> MakeSchema() {
    using common::KeyGroup;
    using Key = common::SettingKey<PendulumSettings>;
    std::vector<Key> keys;
    for (int i = 1; i <= 7; ++i) {
        // Captured by value below, because the functions run long after the loop counter is gone.
        // Indices start at 1, as in the key names; element 0 of the arrays has no key.
        const auto at = static_cast<std::size_t>(i);
        keys.push_back({keyOf("Color", i),
                        [at](PendulumSettings& s) { return common::SettingField(&s.Color[at]); },
                        common::StoredColour(DefaultColour(i))});
    }
    keys.push_back({QStringLiteral("Shape"),
                    [](PendulumSettings& s) { return common::SettingField(&s.Shape); },
                    QStringLiteral("1")});
    for (int i = 1; i <= kAlarmCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        keys.push_back({keyOf("Sound_c", i),
                        [at](PendulumSettings& s) { return common::SettingField(&s.Sound_c[at]); },
                        QStringLiteral("0")});
        keys.push_back({keyOf("Sound_h", i),
                        [at](PendulumSettings& s) { return common::SettingField(&s.Sound_h[at]); },
                        QStringLiteral("0")});
        keys.push_back({keyOf("Sound_m", i),
                        [at](PendulumSettings& s) { return common::SettingField(&s.Sound_m[at]); },
                        QStringLiteral("0")});
    }
    // The default text is left empty because the middle depends on the monitor and the window
    // size; LoadPendulumSettings supplies it at reading time. The place group marks the keys that
    // are also written without the rest.
    keys.push_back({QStringLiteral("FormX"),
                    [](PendulumSettings& s) { return common::SettingField(&s.FormX); },
                    {},
                    KeyGroup::Place,
                    common::DefaultFrom::MiddleX});
    keys.push_back({QStringLiteral("FormY"),
                    [](PendulumSettings& s) { return common::SettingField(&s.FormY); },
                    {},
                    KeyGroup::Place,
                    common::DefaultFrom::MiddleY});
    keys.push_back({QStringLiteral("TopMost"),
                    [](PendulumSettings& s) { return common::SettingField(&s.TopMost); },
                    QStringLiteral("False"), KeyGroup::Place});
    // A text that does not convert costs only its own key, which then takes its default.
    return {kSettingsApp, kSettingsSection, common::OnBadText::TakeDefault, std::move(keys)};
}

} // namespace

const common::SettingsSchema<PendulumSettings>& PendulumSettingsSchema() {
    // Built on first use and shared afterwards; the initialisation of a local static is
    // thread-safe.
    static const common::SettingsSchema<PendulumSettings> schema = MakeSchema();
    return schema;
}

std::optional<ScaleFactors> DialScaleOf(int shape) {
    switch (shape) {
    case kCircle:
        return ScaleFactors{0, 1, 1, 1, 1};
    case kUprightEllipse:
        return ScaleFactors{0, 1.5, 1, 1.5, 1};
    case kWideEllipse:
        return ScaleFactors{0, 1, 1.3, 1, 1.3};
    default:
        return std::nullopt;
    }
}

platform::BgrColour DefaultColour(int role) {
    // Roles 2 and 5 take palette entry 15 and the others entry 0, so numerals and second ring
    // stand out from the default background.
    return platform::paletteColour(role == kNumerals || role == kSecondRing ? 15 : 0);
}

QString AlarmSoundPath(const QString& programFolder, int alarm) {
    return programFolder + QStringLiteral("/Sound") + QString::number(alarm) +
           QStringLiteral(".wav");
}

PendulumSettings LoadPendulumSettings(platform::SettingsStore& store,
                                      const platform::ScreenInfo& screen, QSize windowPx,
                                      const QString& programFolder) {
    PendulumSettings s;
    // The middle of the primary monitor in twips, single precision, as plain text ("6945",
    // "4582.5").
    const QRect primary = screen.toTwips(screen.primaryPx());
    // At 15 twips to the pixel, a primary monitor 1920 pixels wide starting at 0 and a window 100
    // pixels wide give (28800 - 1500) / 2 = 13650.
    const float windowWidth = static_cast<float>(windowPx.width() * screen.twipsPerPixelX());
    const float windowHeight = static_cast<float>(windowPx.height() * screen.twipsPerPixelY());
    const float middleX = static_cast<float>(primary.x()) +
                          (static_cast<float>(primary.width()) - windowWidth) / 2.0f;
    const float middleY = static_cast<float>(primary.y()) +
                          (static_cast<float>(primary.height()) - windowHeight) / 2.0f;
    // The two texts stand in for the MiddleX and MiddleY defaults, in that order.
    common::ReadSettings(store, PendulumSettingsSchema(), s,
                         {QString::number(middleX), QString::number(middleY)});
    // A clock left where no monitor is any more could never be reached again.
    const QPoint place = PlaceOnMonitors(QPoint(s.FormX, s.FormY), screen, windowPx);
    // Only the loaded copy is corrected here; the store keeps the old place until the next save.
    s.FormX = place.x();
    s.FormY = place.y();
    // Shape itself is left as stored, so the settings dialog can still tell that none of the three
    // shapes was chosen. The circle always has factors, which makes the inner dereference valid.
    s.DialScale = DialScaleOf(s.Shape).value_or(*DialScaleOf(kCircle));

    for (int i = 1; i <= kAlarmCount; ++i) {
        s.AlarmSound[static_cast<std::size_t>(i)] = AlarmSoundPath(programFolder, i);
    }
    for (int i = 1; i <= kAlarmCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!common::FileExists(s.AlarmSound[at])) {
            // Overrides the stored on or off state in memory. Quitting writes only the place
            // group, so this mark does not reach the store that way.
            s.Sound_c[at] = kAlarmUnavailable;
        }
    }
    return s;
}

QPoint PrimaryMiddleTwips(const platform::ScreenInfo& screen, QSize windowPx) {
    const QRect primary = screen.toTwips(screen.primaryPx());
    const float windowWidth = static_cast<float>(windowPx.width() * screen.twipsPerPixelX());
    const float windowHeight = static_cast<float>(windowPx.height() * screen.twipsPerPixelY());
    // Same middle as in LoadPendulumSettings, but rounded to whole twips because a QPoint holds
    // integers.
    return {common::RoundHalfEven(static_cast<float>(primary.x()) +
                                  (static_cast<float>(primary.width()) - windowWidth) / 2.0f),
            common::RoundHalfEven(static_cast<float>(primary.y()) +
                                  (static_cast<float>(primary.height()) - windowHeight) / 2.0f)};
}

QPoint PlaceOnMonitors(QPoint placeTwips, const platform::ScreenInfo& screen, QSize windowPx) {
    const QRect window(placeTwips, QSize(windowPx.width() * screen.twipsPerPixelX(),
                                         windowPx.height() * screen.twipsPerPixelY()));
    // A place that still reaches a monitor is returned unchanged, so a caller can compare the
    // result with its input to learn whether the window has to move.
    return common::ReachesMonitor(window, screen.monitorsTwips())
               ? placeTwips
               : PrimaryMiddleTwips(screen, windowPx);
}

void WritePendulumSettings(platform::SettingsStore& store, const PendulumSettings& s) {
    common::WriteSettings(store, PendulumSettingsSchema(), s);
    // The values are handed over first and the flush comes last, so its outcome covers this write;
    // a good outcome logs nothing.
    ReportFailure("settings not saved", store.flush());
}

void WritePositionAndTopMost(platform::SettingsStore& store, const PendulumSettings& s) {
    common::WriteSettings(store, PendulumSettingsSchema(), s, common::KeyGroup::Place);
    ReportFailure("settings not saved", store.flush());
}

} // namespace lomar
