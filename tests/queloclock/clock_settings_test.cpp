// SPDX-License-Identifier: MIT
#include "queloclock/clock_settings.h"

#include "platform/screen.h"
#include "platform/settings_store.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

namespace {

using quelo::ClockSettings;

class SettingsFile {
  public:
    // Writes the [Setting] group of the ball clock as it would stand on disk.
    explicit SettingsFile(const char* iniBody,
                          platform::FixedScreenInfo screen = platform::FixedScreenInfo(QSize(1024,
                                                                                             768)))
        : screen_(std::move(screen)) {
        QDir().mkpath(home_.path() + "/Quelo_Clock");
        QFile ini(home_.path() + "/Quelo_Clock/Quelo_Clock.ini");
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write("[Setting]\n");
            ini.write(iniBody);
        }
    }
    ClockSettings read() {
        platform::IniSettingsStore store(home_.path());
        // The hour ball at three o'clock: 425 twips right of the centre with the default ring.
        return quelo::ReadClockSettings(store, screen_, QTime(3, 0));
    }
    QByteArray contents() const {
        QFile ini(home_.path() + "/Quelo_Clock/Quelo_Clock.ini");
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }
    QString home() const { return home_.path(); }

  private:
    QTemporaryDir home_;
    platform::FixedScreenInfo screen_;
};

// The primary monitor on the left and a larger one right of it, at 15 twips per pixel: the
// desktop spans 0 to 46080 twips across.
platform::FixedScreenInfo TwoMonitors() {
    return platform::FixedScreenInfo({QRect(0, 0, 1024, 768), QRect(1024, 0, 2048, 1152)});
}

TEST(ClockSettings, DefaultsWithNothingStored) {
    SettingsFile file("");
    const ClockSettings s = file.read();
    EXPECT_EQ(s.FormX, 7680);
    EXPECT_EQ(s.FormY, 5760);
    EXPECT_EQ(s.Hankei, 800);
    EXPECT_EQ(s.Ball_Size, 25);
    EXPECT_EQ(s.M_Color[1], 0x800000u);
    EXPECT_EQ(s.M_Color[2], 0x808000u);
    EXPECT_EQ(s.M_Color[3], 0x000080u);
    EXPECT_EQ(s.M_Color[4], 0x800080u);
    EXPECT_EQ(s.M_Color_J[1], 0xFFFFFFu);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(s.M_Color_J[static_cast<std::size_t>(i)], 0u);
    }
    EXPECT_EQ(s.Moji, (std::array<bool, 5>{false, true, true, true, true}));
    EXPECT_EQ(s.Cut, (std::array<bool, 5>{false, false, true, true, false}));
    EXPECT_EQ(s.M_Color_B, 0u);
    EXPECT_EQ(s.M_Loop, 10);
    EXPECT_FALSE(s.TopMost);
}

TEST(ClockSettings, StoredTextsAndTheirFallbacks) {
    SettingsFile file("FormX=\" 40000\"\n"  // wider than 16 bits: kept
                      "FormY=garbage\n"     // does not convert: stays 0
                      "Hankei=600.5\n"      // rounds to the even neighbour
                      "M_Color2=\n"         // empty colour: the default
                      "M_Color3=\" 255\"\n" // red
                      "M_Color_J1=blue\n"   // does not convert: black
                      "Moji3=\" 0\"\n"
                      "Cut2=-1\n"
                      "Cut3=false\n"
                      "M_Loop=99999\n" // outside 16 bits: stays 0
                      "TopMost=True\n",
                      TwoMonitors());
    const ClockSettings s = file.read();
    EXPECT_EQ(s.FormX, 40000);
    EXPECT_EQ(s.FormY, 0);
    EXPECT_EQ(s.Hankei, 600);
    EXPECT_EQ(s.M_Color[2], 0x808000u);
    EXPECT_EQ(s.M_Color[3], 0x0000FFu);
    EXPECT_EQ(s.M_Color_J[1], 0u);
    EXPECT_FALSE(s.Moji[3]);
    EXPECT_TRUE(s.Cut[2]);
    EXPECT_FALSE(s.Cut[3]);
    EXPECT_EQ(s.M_Loop, 0);
    EXPECT_TRUE(s.TopMost);
}

struct StoredCentre {
    const char* name;
    const char* ini;
    int expectedX;
    int expectedY;
    int expectedHankei = 800;
};

class ClockPlaceOnMonitors : public ::testing::TestWithParam<StoredCentre> {};

// A clock can be reached when its hour ball and at least seven of its numerals have their
// centres on a monitor; one that cannot comes to the middle of the primary, and a ring too large
// for that takes the default radius too.
TEST_P(ClockPlaceOnMonitors, AClockThatCannotBeReachedComesToThePrimarysMiddle) {
    const StoredCentre& c = GetParam();
    const ClockSettings s = SettingsFile(c.ini, TwoMonitors()).read();
    EXPECT_EQ(s.FormX, c.expectedX);
    EXPECT_EQ(s.FormY, c.expectedY);
    EXPECT_EQ(s.Hankei, c.expectedHankei);
}

INSTANTIATE_TEST_SUITE_P(
    StoredCentres, ClockPlaceOnMonitors,
    ::testing::Values(
        StoredCentre{"nothing_stored", "", 7680, 5760},
        StoredCentre{"on_the_second_monitor", "FormX=\" 30000\"\nFormY=\" 15000\"\n", 30000, 15000},
        // Below the primary, where only the larger second monitor goes down to 17280: astride the
        // seam, seven numerals and the hour ball are on the second monitor.
        StoredCentre{"below_the_primary_astride_the_seam", "FormX=\" 15400\"\nFormY=\" 12600\"\n",
                     15400, 12600},
        // Within a ball and a half of the second monitor, but no ball on it.
        StoredCentre{"below_the_primary_a_ring_from_the_second",
                     "FormX=\" 14000\"\nFormY=\" 12600\"\n", 7680, 5760},
        StoredCentre{"partly_past_the_far_edge", "FormX=\" 45500\"\nFormY=\" 5000\"\n", 45500,
                     5000},
        StoredCentre{"a_ring_past_the_far_edge", "FormX=\" 47000\"\nFormY=\" 5000\"\n", 7680, 5760},
        StoredCentre{"just_past_the_far_edge", "FormX=\" 47443\"\nFormY=\" 5000\"\n", 7680, 5760},
        // Seven numerals on, but the hour ball past the far edge.
        StoredCentre{"hour_ball_past_the_far_edge", "FormX=\" 45700\"\nFormY=\" 5000\"\n", 7680,
                     5760},
        StoredCentre{"below_everything", "FormX=\" 5000\"\nFormY=\" 19000\"\n", 7680, 5760},
        StoredCentre{"left_of_everything", "FormX=\"-2000\"\nFormY=\" 5000\"\n", 7680, 5760},
        StoredCentre{"at_the_left_edge_seven_numerals_on", "FormX=\" 100\"\nFormY=\" 5000\"\n", 100,
                     5000},
        StoredCentre{"at_the_left_edge_five_numerals_on", "FormX=\"-100\"\nFormY=\" 5000\"\n", 7680,
                     5760},
        // Hand-written rings: one larger than any monitor round the middle leaves no ball on
        // one, wherever the clock stands; a mirrored ring of the usual size is a clock as any.
        StoredCentre{"a_ring_of_32767", "Hankei=\" 32767\"\n", 7680, 5760},
        StoredCentre{"a_ring_of_minus_32768", "FormX=\" 30000\"\nHankei=\"-32768\"\n", 7680, 5760},
        StoredCentre{"a_mirrored_ring", "FormX=\" 30000\"\nFormY=\" 15000\"\nHankei=\"-800\"\n",
                     30000, 15000, -800}),
    [](const ::testing::TestParamInfo<StoredCentre>& row) { return std::string(row.param.name); });

TEST(ClockSettings, ThePrimaryMonitorsMiddleWhereverThePrimaryStands) {
    // The primary on the right of a monitor at negative places.
    const platform::FixedScreenInfo desktop({QRect(0, 0, 1024, 768), QRect(-1280, 0, 1280, 1024)});
    EXPECT_EQ(SettingsFile("", desktop).read().FormX, 7680);
    const platform::FixedScreenInfo shifted({QRect(1280, 0, 1024, 768), QRect(0, 0, 1280, 1024)});
    const ClockSettings s = SettingsFile("FormX=\" 90000\"\n", shifted).read();
    EXPECT_EQ(s.FormX, 19200 + 7680);
    EXPECT_EQ(s.FormY, 5760);
}

TEST(ClockSettings, BallSizeIsKeptWithinWhatAScreenCanShow) {
    EXPECT_EQ(SettingsFile("Ball_Size=32767\n").read().Ball_Size, quelo::kMaxBallSize);
    EXPECT_EQ(SettingsFile("Ball_Size=-4\n").read().Ball_Size, quelo::kMinBallSize);
    EXPECT_EQ(SettingsFile("Ball_Size=x\n").read().Ball_Size, quelo::kMinBallSize);
}

// Positions near the int limits would overflow the ring arithmetic: they are clamped on reading
// (common::ReadPosition), which leaves them on no monitor, so the clock comes back to the middle
// of the primary monitor, and that is what quitting writes back.
TEST(ClockSettings, PositionsNearTheIntLimitsComeBackToThePrimaryMonitor) {
    for (const char* stored :
         {"-2147483648", " 2147483647", "1e300", "-16777217", " 16777216", "-16777215.5"}) {
        const QByteArray body = QByteArray("FormX=\"") + stored + "\"\nFormY=\"" + stored + "\"\n";
        SettingsFile file(body.constData());
        const ClockSettings s = file.read();
        EXPECT_EQ(s.FormX, 7680) << stored;
        EXPECT_EQ(s.FormY, 5760) << stored;
        {
            platform::IniSettingsStore store(file.home());
            quelo::WritePositionAndTopMost(store, s);
        }
        platform::IniSettingsStore store(file.home());
        EXPECT_EQ(store.readText(quelo::kSettingsApp, quelo::kSettingsSection, "FormX", ""),
                  QStringLiteral(" 7680"));
    }
}

TEST(ClockSettings, ReadingWritesNothingAndQuitWritesThreeKeys) {
    SettingsFile file("Hankei=junk\n");
    const QByteArray before = file.contents();
    ClockSettings s = file.read();
    EXPECT_EQ(file.contents(), before);

    s.FormX = 7980;
    s.FormY = -1;
    s.TopMost = false;
    {
        platform::IniSettingsStore store(file.home());
        quelo::WritePositionAndTopMost(store, s);
    }
    platform::IniSettingsStore store(file.home());
    EXPECT_EQ(store.readText(quelo::kSettingsApp, quelo::kSettingsSection, "FormX", ""), " 7980");
    EXPECT_EQ(store.readText(quelo::kSettingsApp, quelo::kSettingsSection, "FormY", ""), "-1");
    EXPECT_EQ(store.readText(quelo::kSettingsApp, quelo::kSettingsSection, "TopMost", ""), " 0");
    EXPECT_EQ(store.readText(quelo::kSettingsApp, quelo::kSettingsSection, "Hankei", ""), "junk");
}

TEST(ClockSettings, APlaceThatCannotBeSavedIsReportedWithItsFile) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::IniSettingsStore store(blocker.fileName());
    tests::LogCapture log("queloclock");
    quelo::WritePositionAndTopMost(store, ClockSettings{});
    EXPECT_EQ(log.lines(), QStringList{"place not saved: " + store.iniPath(quelo::kSettingsApp) +
                                       ": cannot be written"});
}

// Every key of the schema names its own field: settings with a different value in each field
// come back whole from what the schema writes.
TEST(ClockSettings, EveryKeyOfTheSchemaComesBackAsWritten) {
    ClockSettings s;
    s.FormX = 7001;
    s.FormY = 5002;
    s.Hankei = 703;
    s.Ball_Size = 24;
    for (std::size_t i = 1; i <= 4; ++i) {
        s.M_Color[i] = 0x10 + static_cast<platform::BgrColour>(i);
        s.M_Color_J[i] = 0x20 + static_cast<platform::BgrColour>(i);
        s.Moji[i] = i % 2 == 0;
        s.Cut[i] = i % 2 == 1;
    }
    s.M_Color_B = 0x30;
    s.M_Loop = 31;
    s.TopMost = true;
    SettingsFile file("");
    {
        platform::IniSettingsStore store(file.home());
        common::WriteSettings(store, quelo::ClockSettingsSchema(), s);
    }
    const ClockSettings back = file.read();
    EXPECT_EQ(back.FormX, s.FormX);
    EXPECT_EQ(back.FormY, s.FormY);
    EXPECT_EQ(back.Hankei, s.Hankei);
    EXPECT_EQ(back.Ball_Size, s.Ball_Size);
    EXPECT_EQ(back.M_Color, s.M_Color);
    EXPECT_EQ(back.M_Color_J, s.M_Color_J);
    EXPECT_EQ(back.Moji, s.Moji);
    EXPECT_EQ(back.Cut, s.Cut);
    EXPECT_EQ(back.M_Color_B, s.M_Color_B);
    EXPECT_EQ(back.M_Loop, s.M_Loop);
    EXPECT_EQ(back.TopMost, s.TopMost);
}

// A file with lines QSettings could not parse used to make quitting report "is not a settings
// file" although the place was saved.
TEST(ClockSettings, QuittingOverAHandWrittenFileSaysNothing) {
    SettingsFile file("; mine\nno equals sign\nweird key=1\n");
    ClockSettings s = file.read();
    s.FormX = 7000;
    tests::LogCapture log("queloclock");
    {
        platform::IniSettingsStore store(file.home());
        quelo::WritePositionAndTopMost(store, s);
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(file.contents().startsWith("[Setting]\n; mine\nno equals sign\nweird key=1\n"
                                           "FormX=\" 7000\"\n"))
        << file.contents().constData();
}

} // namespace
