// SPDX-License-Identifier: MIT
#include "queloclock/clock_settings.h"

#include "common/dial.h"
#include "common/monitors.h"
#include "common/stored_text.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "queloclock/quelo_log.h"

#include <algorithm>
#include <cmath>

namespace quelo {

namespace {

class SettingsReader {
  public:
    explicit SettingsReader(platform::SettingsStore& store) : store_(store) {}

    QString text(const QString& key, const QString& defaultText) {
        return store_.readText(kSettingsApp, kSettingsSection, key, defaultText);
    }

    template <typename T> void whole(const QString& key, const QString& defaultText, T& field) {
        if (const auto value = common::ReadWhole<T>(text(key, defaultText))) {
            field = *value;
        }
    }

    void position(const QString& key, const QString& defaultText, int& field) {
        if (const auto value = common::ReadPosition(text(key, defaultText))) {
            field = *value;
        }
    }

    void flag(const QString& key, const QString& defaultText, bool& field) {
        if (const auto value = common::ReadFlag(text(key, defaultText))) {
            field = *value;
        }
    }

    // An empty colour text counts as missing.
    void colour(const QString& key, platform::BgrColour defaultColour, platform::BgrColour& field) {
        const QString stored = text(key, QString());
        if (stored.isEmpty()) {
            field = defaultColour;
        } else if (const auto value = common::ReadColour(stored)) {
            field = *value;
        }
    }

  private:
    platform::SettingsStore& store_;
};

QString keyOf(const char* base, int kind) {
    return QString::fromLatin1(base) + QString::number(kind);
}

} // namespace

ClockSettings ReadClockSettings(platform::SettingsStore& store,
                                const platform::ScreenInfo& screen) {
    ClockSettings s;
    SettingsReader read(store);
    // The middle of the primary monitor in twips, single precision, as plain text ("7680",
    // "7680.5").
    const QRect primary = screen.toTwips(screen.primaryPx());
    const float middleX =
        static_cast<float>(primary.x()) + static_cast<float>(primary.width()) / 2.0f;
    const float middleY =
        static_cast<float>(primary.y()) + static_cast<float>(primary.height()) / 2.0f;
    read.position(QStringLiteral("FormX"), QString::number(middleX), s.FormX);
    read.position(QStringLiteral("FormY"), QString::number(middleY), s.FormY);
    read.whole(QStringLiteral("Hankei"), QStringLiteral("800"), s.Hankei);
    read.whole(QStringLiteral("Ball_Size"), QStringLiteral("25"), s.Ball_Size);
    // Fifteen windows and their pictures are this size: a hand-edited huge or negative value
    // would exhaust memory or leave nothing to click, so it is kept within what a screen can show.
    s.Ball_Size = std::clamp<std::int16_t>(s.Ball_Size, kMinBallSize, kMaxBallSize);
    for (int i = 1; i <= 4; ++i) {
        const auto at = static_cast<std::size_t>(i);
        read.colour(keyOf("M_Color", i), platform::paletteColour(i == 1 ? 1 : i + 1),
                    s.M_Color[at]);
        read.colour(keyOf("M_Color_J", i), platform::paletteColour(i == 1 ? 15 : 0),
                    s.M_Color_J[at]);
        read.flag(keyOf("Moji", i), QStringLiteral("True"), s.Moji[at]);
        read.flag(keyOf("Cut", i),
                  (i == 1 || i == 4) ? QStringLiteral("False") : QStringLiteral("True"), s.Cut[at]);
    }
    read.colour(QStringLiteral("M_Color_B"), platform::paletteColour(0), s.M_Color_B);
    read.whole(QStringLiteral("M_Loop"), QStringLiteral("10"), s.M_Loop);
    read.flag(QStringLiteral("TopMost"), QStringLiteral("False"), s.TopMost);
    // A clock left where no monitor is any more could never be reached again.
    BringOntoMonitors(s, screen);
    return s;
}

bool BringOntoMonitors(ClockSettings& s, const platform::ScreenInfo& screen) {
    if (ClockReachesMonitor(s, screen)) {
        return false;
    }
    const QRect primary = screen.toTwips(screen.primaryPx());
    s.FormX = common::RoundHalfEven(primary.x() + primary.width() / 2.0);
    s.FormY = common::RoundHalfEven(primary.y() + primary.height() / 2.0);
    return true;
}

bool ClockReachesMonitor(const ClockSettings& s, const platform::ScreenInfo& screen) {
    // The minute ball runs outermost: one ball outside the ring of numerals.
    const double ballTwips = static_cast<double>(s.Ball_Size) * screen.twipsPerPixelX();
    const double reach = std::abs(static_cast<double>(s.Hankei)) + 1.5 * ballTwips;
    return common::DiscReachesMonitor(QPointF(s.FormX, s.FormY), reach, screen.monitorsTwips());
}

void WritePositionAndTopMost(platform::SettingsStore& store, const ClockSettings& settings) {
    store.writeText(kSettingsApp, kSettingsSection, QStringLiteral("FormX"),
                    common::StoredText(settings.FormX));
    store.writeText(kSettingsApp, kSettingsSection, QStringLiteral("FormY"),
                    common::StoredText(settings.FormY));
    store.writeText(kSettingsApp, kSettingsSection, QStringLiteral("TopMost"),
                    common::StoredFlag(settings.TopMost));
    ReportFailure("place not saved", store.flush());
}

} // namespace quelo
