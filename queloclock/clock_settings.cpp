// SPDX-License-Identifier: MIT
#include "queloclock/clock_settings.h"

#include "common/dial.h"
#include "common/monitors.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "queloclock/face/face_geometry.h"
#include "queloclock/quelo_log.h"

#include <algorithm>
#include <cmath>

namespace quelo {

namespace {

// Ties the clock's settings to their stored keys through one schema, used for reading and writing
// alike, so that a key's name, field and default are stated once. ReadClockSettings supplies the
// middle of the primary monitor as the default place, fills the fields, limits the ball size and
// then brings back a clock that reaches no monitor. The size must be limited before that last
// step, because the reach is worked out from it. Places and Hankei are in twips, Ball_Size in
// pixels.
QString keyOf(const char* base, int kind) {
    return QString::fromLatin1(base) + QString::number(kind);
}

common::SettingsSchema<ClockSettings> MakeSchema() {
    using common::KeyGroup;
    using Key = common::SettingKey<ClockSettings>;
    std::vector<Key> keys = {
        {QStringLiteral("FormX"),
         [](ClockSettings& s) { return common::SettingField(&s.FormX); },
         {},
         KeyGroup::Place,
         common::DefaultFrom::MiddleX},
        {QStringLiteral("FormY"),
         [](ClockSettings& s) { return common::SettingField(&s.FormY); },
         {},
         KeyGroup::Place,
         common::DefaultFrom::MiddleY},
        {QStringLiteral("Hankei"), [](ClockSettings& s) { return common::SettingField(&s.Hankei); },
         QString::number(kDefaultHankei)},
        {QStringLiteral("Ball_Size"),
         [](ClockSettings& s) { return common::SettingField(&s.Ball_Size); }, QStringLiteral("25")},
    };
    for (int i = 1; i <= 4; ++i) {
        const auto at = static_cast<std::size_t>(i);
        keys.push_back({keyOf("M_Color", i),
                        [at](ClockSettings& s) { return common::SettingField(&s.M_Color[at]); },
                        common::StoredColour(platform::paletteColour(i == 1 ? 1 : i + 1))});
        keys.push_back({keyOf("M_Color_J", i),
                        [at](ClockSettings& s) { return common::SettingField(&s.M_Color_J[at]); },
                        common::StoredColour(platform::paletteColour(i == 1 ? 15 : 0))});
        keys.push_back({keyOf("Moji", i),
                        [at](ClockSettings& s) { return common::SettingField(&s.Moji[at]); },
                        QStringLiteral("True")});
        keys.push_back({keyOf("Cut", i),
                        [at](ClockSettings& s) { return common::SettingField(&s.Cut[at]); },
                        (i == 1 || i == 4) ? QStringLiteral("False") : QStringLiteral("True")});
    }
    keys.push_back({QStringLiteral("M_Color_B"),
                    [](ClockSettings& s) { return common::SettingField(&s.M_Color_B); },
                    common::StoredColour(platform::paletteColour(0))});
    keys.push_back({QStringLiteral("M_Loop"),
                    [](ClockSettings& s) { return common::SettingField(&s.M_Loop); },
                    QStringLiteral("10")});
    keys.push_back({QStringLiteral("TopMost"),
                    [](ClockSettings& s) { return common::SettingField(&s.TopMost); },
                    QStringLiteral("False"), KeyGroup::Place});
    // A text that does not convert leaves its field as it was: 0, false, black.
    return {kSettingsApp, kSettingsSection, common::OnBadText::KeepField, std::move(keys)};
}

} // namespace

const common::SettingsSchema<ClockSettings>& ClockSettingsSchema() {
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const common::SettingsSchema<ClockSettings> schema = MakeSchema();
    return schema;
}

ClockSettings ReadClockSettings(platform::SettingsStore& store, const platform::ScreenInfo& screen,
                                QTime now) {
    ClockSettings s;
    // The middle of the primary monitor in twips, single precision, as plain text ("7680",
    // "7680.5").
    const QRect primary = screen.toTwips(screen.primaryPx());
    const float middleX =
        static_cast<float>(primary.x()) + static_cast<float>(primary.width()) / 2.0f;
    const float middleY =
        static_cast<float>(primary.y()) + static_cast<float>(primary.height()) / 2.0f;
    common::ReadSettings(store, ClockSettingsSchema(), s,
                         {QString::number(middleX), QString::number(middleY)});
    // Fifteen windows and their pictures are this size: a hand-edited huge or negative value
    // would exhaust memory or leave nothing to click, so it is kept within what a screen can show.
    s.Ball_Size = std::clamp<std::int16_t>(s.Ball_Size, kMinBallSize, kMaxBallSize);
    // A clock left where no monitor is any more could never be reached again.
    BringOntoMonitors(s, screen, now);
    return s;
}

bool BringOntoMonitors(ClockSettings& s, const platform::ScreenInfo& screen, QTime now) {
    if (ClockReachesMonitor(s, screen, now)) {
        return false;
    }
    const QRect primary = screen.toTwips(screen.primaryPx());
    s.FormX = common::RoundHalfEven(primary.x() + primary.width() / 2.0);
    s.FormY = common::RoundHalfEven(primary.y() + primary.height() / 2.0);
    if (!ClockReachesMonitor(s, screen, now)) {
        s.Hankei = kDefaultHankei;
    }
    return true;
}

bool ClockReachesMonitor(const ClockSettings& s, const platform::ScreenInfo& screen, QTime now) {
    const GripBallCentres balls =
        GripBallCentresAt(s, screen.twipsPerPixelX(), screen.twipsPerPixelY(), now);
    return common::BallClockReachable(balls.hourBall, balls.numerals, screen.monitorsTwips());
}

void WritePositionAndTopMost(platform::SettingsStore& store, const ClockSettings& settings) {
    common::WriteSettings(store, ClockSettingsSchema(), settings, common::KeyGroup::Place);
    // A failure is reported here and not returned, so the caller cannot tell that the place was
    // not kept.
    ReportFailure("place not saved", store.flush());
}

} // namespace quelo
