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

QString keyOf(const char* base, int index) {
    return QString::fromLatin1(base) + QString::number(index);
}

// Reads one key at a time, so that a text that does not convert costs only its own field,
// which then keeps the default it was given.
class SettingsReader {
  public:
    explicit SettingsReader(platform::SettingsStore& store) : store_(store) {}

    template <typename T> void whole(const QString& key, const QString& defaultText, T& field) {
        const std::optional<T> value = common::ReadWhole<T>(text(key, defaultText));
        field = value.value_or(common::ReadWhole<T>(defaultText).value_or(T{}));
    }

    void position(const QString& key, const QString& defaultText, int& field) {
        field = common::ReadPosition(text(key, defaultText))
                    .value_or(common::ReadPosition(defaultText).value_or(0));
    }

    void colour(const QString& key, platform::BgrColour defaultColour, platform::BgrColour& field) {
        field = common::ReadColour(text(key, common::StoredColour(defaultColour)))
                    .value_or(defaultColour);
    }

    void flag(const QString& key, bool defaultFlag, bool& field) {
        field = common::ReadFlag(
                    text(key, defaultFlag ? QStringLiteral("True") : QStringLiteral("False")))
                    .value_or(defaultFlag);
    }

  private:
    QString text(const QString& key, const QString& defaultText) {
        return store_.readText(kSettingsApp, kSettingsSection, key, defaultText);
    }

    platform::SettingsStore& store_;
};

class SettingsWriter {
  public:
    explicit SettingsWriter(platform::SettingsStore& store) : store_(store) {}

    void number(const QString& key, std::int64_t value) {
        store_.writeText(kSettingsApp, kSettingsSection, key, common::StoredText(value));
    }
    void flag(const QString& key, bool value) {
        store_.writeText(kSettingsApp, kSettingsSection, key, common::StoredFlag(value));
    }
    void colour(const QString& key, platform::BgrColour value) {
        store_.writeText(kSettingsApp, kSettingsSection, key, common::StoredColour(value));
    }

  private:
    platform::SettingsStore& store_;
};

} // namespace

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
    SettingsReader read(store);

    // The middle of the primary monitor in twips, single precision, as plain text ("6945",
    // "4582.5").
    const QRect primary = screen.toTwips(screen.primaryPx());
    const float windowWidth = static_cast<float>(windowPx.width() * screen.twipsPerPixelX());
    const float windowHeight = static_cast<float>(windowPx.height() * screen.twipsPerPixelY());
    const float middleX = static_cast<float>(primary.x()) +
                          (static_cast<float>(primary.width()) - windowWidth) / 2.0f;
    const float middleY = static_cast<float>(primary.y()) +
                          (static_cast<float>(primary.height()) - windowHeight) / 2.0f;
    read.position(QStringLiteral("FormX"), QString::number(middleX), s.FormX);
    read.position(QStringLiteral("FormY"), QString::number(middleY), s.FormY);
    // A clock left where no monitor is any more could never be reached again.
    const QPoint place = PlaceOnMonitors(QPoint(s.FormX, s.FormY), screen, windowPx);
    s.FormX = place.x();
    s.FormY = place.y();

    for (int i = 1; i <= 7; ++i) {
        read.colour(keyOf("Color", i), DefaultColour(i), s.Color[static_cast<std::size_t>(i)]);
    }

    read.whole(QStringLiteral("Shape"), QStringLiteral("1"), s.Shape);
    s.DialScale = DialScaleOf(s.Shape).value_or(*DialScaleOf(kCircle));

    for (int i = 1; i <= kAlarmCount; ++i) {
        s.AlarmSound[static_cast<std::size_t>(i)] = AlarmSoundPath(programFolder, i);
    }
    for (int i = 1; i <= kAlarmCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        read.whole(keyOf("Sound_c", i), QStringLiteral("0"), s.Sound_c[at]);
        read.whole(keyOf("Sound_h", i), QStringLiteral("0"), s.Sound_h[at]);
        read.whole(keyOf("Sound_m", i), QStringLiteral("0"), s.Sound_m[at]);
    }
    for (int i = 1; i <= kAlarmCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!common::FileExists(s.AlarmSound[at])) {
            s.Sound_c[at] = kAlarmUnavailable;
        }
    }

    read.flag(QStringLiteral("TopMost"), false, s.TopMost);
    return s;
}

QPoint PrimaryMiddleTwips(const platform::ScreenInfo& screen, QSize windowPx) {
    const QRect primary = screen.toTwips(screen.primaryPx());
    const float windowWidth = static_cast<float>(windowPx.width() * screen.twipsPerPixelX());
    const float windowHeight = static_cast<float>(windowPx.height() * screen.twipsPerPixelY());
    return {common::RoundHalfEven(static_cast<float>(primary.x()) +
                                  (static_cast<float>(primary.width()) - windowWidth) / 2.0f),
            common::RoundHalfEven(static_cast<float>(primary.y()) +
                                  (static_cast<float>(primary.height()) - windowHeight) / 2.0f)};
}

QPoint PlaceOnMonitors(QPoint placeTwips, const platform::ScreenInfo& screen, QSize windowPx) {
    const QRect window(placeTwips, QSize(windowPx.width() * screen.twipsPerPixelX(),
                                         windowPx.height() * screen.twipsPerPixelY()));
    return common::ReachesMonitor(window, screen.monitorsTwips())
               ? placeTwips
               : PrimaryMiddleTwips(screen, windowPx);
}

void WritePendulumSettings(platform::SettingsStore& store, const PendulumSettings& s) {
    SettingsWriter write(store);
    for (int i = 1; i <= 7; ++i) {
        write.colour(keyOf("Color", i), s.Color[static_cast<std::size_t>(i)]);
    }
    write.number(QStringLiteral("Shape"), s.Shape);
    for (int i = 1; i <= kAlarmCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        write.number(keyOf("Sound_c", i), s.Sound_c[at]);
        write.number(keyOf("Sound_h", i), s.Sound_h[at]);
        write.number(keyOf("Sound_m", i), s.Sound_m[at]);
    }
    WritePositionAndTopMost(store, s);
}

void WritePositionAndTopMost(platform::SettingsStore& store, const PendulumSettings& s) {
    SettingsWriter write(store);
    write.number(QStringLiteral("FormX"), s.FormX);
    write.number(QStringLiteral("FormY"), s.FormY);
    write.flag(QStringLiteral("TopMost"), s.TopMost);
    ReportFailure("settings not saved", store.flush());
}

} // namespace lomar
