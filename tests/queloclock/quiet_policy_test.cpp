// SPDX-License-Identifier: MIT
#include "queloclock/quiet_policy.h"

#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using quelo::HourAsker;
using quelo::HourPlan;
using quelo::QuietReason;
using quelo::QuietSettings;
using quelo::QuietSigns;

constexpr QuietSigns kNone{};
constexpr QuietSigns kLocked{.locked = true};
constexpr QuietSigns kFullScreen{.fullScreenOnClockMonitor = true};
constexpr QuietSigns kDoNotDisturb{.doNotDisturb = true};
constexpr QuietSigns kEverySign{true, true, true};

QuietSettings Defaults() {
    return {};
}
QuietSettings AllOff() {
    return {false, false, false, false, 22, 7};
}
QuietSettings Night() {
    QuietSettings s;
    s.QuietHours = true;
    return s;
}

constexpr HourPlan kPlays{true, true, QuietReason::None};
constexpr HourPlan kNothingLocked{false, false, QuietReason::Locked};
constexpr HourPlan kChimeOnlyLocked{true, false, QuietReason::Locked};
constexpr HourPlan kChimeOnlyFullScreen{true, false, QuietReason::FullScreen};
constexpr HourPlan kNothingDoNotDisturb{false, false, QuietReason::DoNotDisturb};
constexpr HourPlan kNothingQuietHours{false, false, QuietReason::QuietHours};

struct Case {
    const char* name;
    QuietSigns signs;
    QuietSettings settings;
    HourAsker asker;
    int hour;
    HourPlan expected;
};

TEST(PlanHour, EachSignWithItsSettingAndWhoAsks) {
    const Case cases[] = {
        {"nothing", kNone, Defaults(), HourAsker::FullHour, 15, kPlays},
        {"locked", kLocked, Defaults(), HourAsker::FullHour, 15, kNothingLocked},
        {"locked, a person", kLocked, Defaults(), HourAsker::Person, 15, kNothingLocked},
        // The setting lets the chime play; no stage covers a locker all the same.
        {"locked, setting off", kLocked, AllOff(), HourAsker::FullHour, 15, kChimeOnlyLocked},
        {"locked, setting off, a person", kLocked, AllOff(), HourAsker::Person, 15,
         kChimeOnlyLocked},
        {"locked, setting off, do-not-disturb",
         kEverySign,
         QuietSettings{false, true, true, false, 22, 7},
         HourAsker::FullHour,
         15,
         {false, false, QuietReason::Locked}},
        {"full screen", kFullScreen, Defaults(), HourAsker::FullHour, 15, kChimeOnlyFullScreen},
        {"full screen, a person", kFullScreen, Defaults(), HourAsker::Person, 15, kPlays},
        {"full screen, setting off", kFullScreen, AllOff(), HourAsker::FullHour, 15, kPlays},
        {"do-not-disturb", kDoNotDisturb, Defaults(), HourAsker::FullHour, 15,
         kNothingDoNotDisturb},
        {"do-not-disturb, a person", kDoNotDisturb, Defaults(), HourAsker::Person, 15, kPlays},
        {"do-not-disturb, setting off", kDoNotDisturb, AllOff(), HourAsker::FullHour, 15, kPlays},
        {"do-not-disturb over full screen", QuietSigns{false, true, true}, Defaults(),
         HourAsker::FullHour, 15, kNothingDoNotDisturb},
        {"quiet hours off by default", kNone, Defaults(), HourAsker::FullHour, 23, kPlays},
        {"quiet hours, 23", kNone, Night(), HourAsker::FullHour, 23, kNothingQuietHours},
        {"quiet hours, a person", kNone, Night(), HourAsker::Person, 23, kPlays},
        {"quiet hours over full screen", kFullScreen, Night(), HourAsker::FullHour, 2,
         kNothingQuietHours},
        {"quiet hours, outside", kFullScreen, Night(), HourAsker::FullHour, 12,
         kChimeOnlyFullScreen},
        {"every sign", kEverySign, Defaults(), HourAsker::FullHour, 15, kNothingLocked},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quelo::PlanHour(c.signs, c.settings, c.asker, c.hour), c.expected) << c.name;
    }
}

TEST(InQuietHours, SpansAcrossMidnightWithinADayAndEmpty) {
    struct Span {
        int from;
        int to;
        std::vector<int> quiet;
    };
    const Span spans[] = {
        {22, 7, {22, 23, 0, 1, 2, 3, 4, 5, 6}},
        {1, 5, {1, 2, 3, 4}},
        {0, 23, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
        {23, 0, {23}},
        {8, 8, {}},
    };
    for (const Span& span : spans) {
        QuietSettings s;
        s.QuietFrom = static_cast<std::int16_t>(span.from);
        s.QuietTo = static_cast<std::int16_t>(span.to);
        for (int hour = 0; hour < 24; ++hour) {
            const bool expected =
                std::find(span.quiet.begin(), span.quiet.end(), hour) != span.quiet.end();
            EXPECT_EQ(quelo::InQuietHours(s, hour), expected)
                << span.from << " to " << span.to << " at " << hour;
        }
    }
}

class QuietSettingsFile : public ::testing::Test {
  protected:
    void write(const QByteArray& contents) {
        QDir().mkpath(home_.path() + "/Quelo_Clock");
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(contents);
    }
    QByteArray contents() const {
        QFile ini(iniPath());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }
    QString iniPath() const { return home_.path() + "/Quelo_Clock/Quelo_Clock.ini"; }

    QTemporaryDir home_;
};

TEST_F(QuietSettingsFile, DefaultsBadTextsAndHoursOutsideTheDay) {
    struct Stored {
        const char* group;
        QuietSettings expected;
    };
    const Stored table[] = {
        {"", QuietSettings{}},
        {"[Quiet]\nLocked=False\nFullScreen=0\nDoNotDisturb=False\nQuietHours=True\n"
         "QuietFrom=21\nQuietTo=6\n",
         {false, false, false, true, 21, 6}},
        {"[Quiet]\nLocked=maybe\nQuietHours=yes please\nQuietFrom=24\nQuietTo=-1\n",
         QuietSettings{}},
        {"[Quiet]\nQuietFrom=99999999\nQuietTo=x\n", QuietSettings{}},
        // The clock's own group holds none of these.
        {"[Setting]\nLocked=False\nQuietHours=True\n", QuietSettings{}},
    };
    for (const Stored& stored : table) {
        write(stored.group);
        platform::IniSettingsStore store(home_.path());
        EXPECT_EQ(quelo::ReadQuietSettings(store), stored.expected) << stored.group;
    }
}

TEST_F(QuietSettingsFile, WrittenInAGroupOfItsOwnAndReadBack) {
    write("[Setting]\nFormX=\" 100\"\nLocked=\"keep\"\n");
    const QuietSettings set{false, true, false, true, 23, 6};
    {
        platform::IniSettingsStore store(home_.path());
        quelo::WriteQuietSettings(store, set);
    }
    const QByteArray ini = contents();
    EXPECT_TRUE(ini.startsWith("[Setting]\nFormX=\" 100\"\nLocked=\"keep\"\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("[Quiet]")) << ini.constData();
    platform::IniSettingsStore store(home_.path());
    EXPECT_EQ(quelo::ReadQuietSettings(store), set);
    EXPECT_EQ(store.readText(QStringLiteral("Quelo_Clock"), QStringLiteral("Setting"),
                             QStringLiteral("Locked"), QString()),
              QStringLiteral("keep"));
}

} // namespace
