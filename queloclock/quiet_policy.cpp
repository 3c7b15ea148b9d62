// SPDX-License-Identifier: MIT
#include "queloclock/quiet_policy.h"

#include "platform/settings_store.h"
#include "queloclock/clock_settings.h"
#include "queloclock/quelo_log.h"

namespace quelo {

namespace {

common::SettingsSchema<QuietSettings> MakeSchema() {
    using Key = common::SettingKey<QuietSettings>;
    std::vector<Key> keys = {
        {QStringLiteral("Locked"), [](QuietSettings& s) { return common::SettingField(&s.Locked); },
         QStringLiteral("True")},
        {QStringLiteral("FullScreen"),
         [](QuietSettings& s) { return common::SettingField(&s.FullScreen); },
         QStringLiteral("True")},
        {QStringLiteral("DoNotDisturb"),
         [](QuietSettings& s) { return common::SettingField(&s.DoNotDisturb); },
         QStringLiteral("True")},
        {QStringLiteral("QuietHours"),
         [](QuietSettings& s) { return common::SettingField(&s.QuietHours); },
         QStringLiteral("False")},
        {QStringLiteral("QuietFrom"),
         [](QuietSettings& s) { return common::SettingField(&s.QuietFrom); }, QStringLiteral("22")},
        {QStringLiteral("QuietTo"),
         [](QuietSettings& s) { return common::SettingField(&s.QuietTo); }, QStringLiteral("7")},
    };
    return {kSettingsApp, kQuietSection, common::OnBadText::TakeDefault, std::move(keys)};
}

bool IsHourOfDay(int hour) {
    return hour >= 0 && hour <= 23;
}

} // namespace

const common::SettingsSchema<QuietSettings>& QuietSettingsSchema() {
    static const common::SettingsSchema<QuietSettings> schema = MakeSchema();
    return schema;
}

QuietSettings ReadQuietSettings(platform::SettingsStore& store) {
    QuietSettings s;
    common::ReadSettings(store, QuietSettingsSchema(), s);
    const QuietSettings defaults;
    if (!IsHourOfDay(s.QuietFrom)) {
        s.QuietFrom = defaults.QuietFrom;
    }
    if (!IsHourOfDay(s.QuietTo)) {
        s.QuietTo = defaults.QuietTo;
    }
    return s;
}

void WriteQuietSettings(platform::SettingsStore& store, const QuietSettings& settings) {
    common::WriteSettings(store, QuietSettingsSchema(), settings);
    ReportFailure("quiet settings not saved", store.flush());
}

bool InQuietHours(const QuietSettings& settings, int hourOfDay) {
    const int from = settings.QuietFrom;
    const int to = settings.QuietTo;
    if (from <= to) {
        return hourOfDay >= from && hourOfDay < to;
    }
    return hourOfDay >= from || hourOfDay < to;
}

HourPlan PlanHour(const QuietSigns& signs, const QuietSettings& settings, HourAsker asker,
                  int hourOfDay) {
    HourPlan plan;
    if (asker == HourAsker::FullHour) {
        if (settings.DoNotDisturb && signs.doNotDisturb) {
            plan = {false, false, QuietReason::DoNotDisturb};
        } else if (settings.QuietHours && InQuietHours(settings, hourOfDay)) {
            plan = {false, false, QuietReason::QuietHours};
        } else if (settings.FullScreen && signs.fullScreenOnClockMonitor) {
            plan = {true, false, QuietReason::FullScreen};
        }
    }
    // A stage over a locker's window would show the desktop to whoever stands at the screen: it
    // never opens there. The setting says whether the chime keeps quiet too.
    if (signs.locked) {
        plan.show = false;
        plan.chime = plan.chime && !settings.Locked;
        plan.reason = QuietReason::Locked;
    }
    return plan;
}

QString QuietReasonText(QuietReason reason) {
    switch (reason) {
    case QuietReason::None:
        return {};
    case QuietReason::Locked:
        return QStringLiteral("the screen is locked");
    case QuietReason::FullScreen:
        return QStringLiteral("a full-screen window is in front");
    case QuietReason::DoNotDisturb:
        return QStringLiteral("the desktop is in do-not-disturb");
    case QuietReason::QuietHours:
        return QStringLiteral("it is within the quiet hours");
    }
    return {};
}

} // namespace quelo
