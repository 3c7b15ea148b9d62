// SPDX-License-Identifier: MIT
#include "lomarclock/pendulum_settings.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "tests/support/log_capture.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using lomar::LoadPendulumSettings;
using lomar::PendulumSettings;

// Drives LoadPendulumSettings and the two write functions against a real ini file, so the tests
// cover the stored text as well as the numbers it stands for. A typical test puts raw text under
// the "Setting" group with store(), adds sound files, and checks the struct that load() gives. The
// write tests go the other way and open the file again with QSettings. Places are in twips and the
// window in pixels, so at 15 twips per pixel this size counts as 1470 x 2355.
const QSize kWindowPx(98, 157);

// The primary monitor on the left and a larger one right of it, at 15 twips per pixel: the
// desktop spans 0 to 46080 twips across.
platform::FixedScreenInfo TwoMonitors() {
    // The second monitor reaches down to 1152 * 15 = 17280 twips, the primary just to 768 * 15 =
    // 11520. A window lower than that is on a monitor if part of it lies at 15360 twips across or
    // more.
    return platform::FixedScreenInfo({QRect(0, 0, 1024, 768), QRect(1024, 0, 2048, 1152)});
}

// A real settings file in a temporary folder, a 1024 x 768 screen at 15 twips per pixel, and a
// program folder that holds the sounds the test asks for.
class PendulumSettingsTest : public ::testing::Test {
  protected:
    // Writes the text as it stands, leading space included, through a QSettings of its own instead
    // of the code under test. The destructor of this local object flushes the value to disk, so a
    // load() that follows finds it in the file. A second call with the same key replaces the text,
    // which the loops over rows and shapes rely on.
    void store(const char* key, const char* text) {
        QSettings ini(store_.iniPath(lomar::kSettingsApp), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Setting/") + QString::fromLatin1(key),
                     QString::fromUtf8(text));
    }

    // The files stay empty: the loader accepts an alarm whose file merely exists. A failed ASSERT
    // here leaves this helper but not the calling test, which goes on with the sounds missing.
    void provideSounds(std::initializer_list<int> alarms) {
        for (const int i : alarms) {
            QFile file(lomar::AlarmSoundPath(program_.path(), i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Reads through a new store on the same folder, so the result comes from the file and not from
    // anything store_ may hold. The screen is passed at this moment, so a test can swap screen_ at
    // any point before the call.
    PendulumSettings load() {
        platform::IniSettingsStore fresh(home_.path());
        return LoadPendulumSettings(fresh, screen_, kWindowPx, program_.path());
    }

    // Members are initialised in the order of declaration, and store_ takes its path from home_,
    // so home_ has to stay above it.
    QTemporaryDir home_;
    QTemporaryDir program_;
    platform::IniSettingsStore store_{home_.path()};
    platform::FixedScreenInfo screen_{QSize(1024, 768)};
};

TEST_F(PendulumSettingsTest, NothingStoredGivesTheDefaults) {
    // With all three sounds present no alarm is marked unavailable, so the zeros expected in
    // Sound_c below are the defaults.
    provideSounds({1, 2, 3});
    const PendulumSettings s = load();
    // The middle of the screen: (15360 - 1470) / 2 and (11520 - 2355) / 2 = 4582.5, to even.
    EXPECT_EQ(s.FormX, 6945);
    EXPECT_EQ(s.FormY, 4582);
    // Slot 0 is filler that makes index i match the key "Color<i>"; the loop starts at 1.
    const platform::BgrColour expected[] = {0, 0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(s.Color[static_cast<std::size_t>(i)], expected[i]) << "Color" << i;
    }
    EXPECT_EQ(s.Shape, 1);
    EXPECT_EQ(s.DialScale, (lomar::ScaleFactors{0, 1, 1, 1, 1}));
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.Sound_c[i], 0);
        EXPECT_EQ(s.Sound_h[i], 0);
        EXPECT_EQ(s.Sound_m[i], 0);
        EXPECT_EQ(s.AlarmSound[i], program_.path() + QStringLiteral("/Sound%1.wav").arg(i));
    }
    EXPECT_FALSE(s.TopMost);
}

TEST_F(PendulumSettingsTest, ReadsStoredTextForms) {
    provideSounds({1, 2, 3});
    store("FormX", " 40000"); // beyond 16 bits on a wide desktop
    store("FormY", "-150");
    // On the single screen, 15360 twips wide, a FormX of 40000 would lie off the desktop and be
    // replaced by the middle. The FormY of -150 is kept because the window still reaches down to
    // 2205.
    screen_ = TwoMonitors();
    store("Color3", " 255");
    store("Color1", " 4210752");
    store("Shape", " 3");
    store("Sound_c2", " 1");
    store("Sound_h2", " 7");
    store("Sound_m2", "30.5"); // halves to the even neighbour
    store("TopMost", "-1");
    const PendulumSettings s = load();
    EXPECT_EQ(s.FormX, 40000);
    EXPECT_EQ(s.FormY, -150);
    EXPECT_EQ(s.Color[lomar::kHourHand], 0x0000FFu);
    EXPECT_EQ(s.Color[lomar::kBackground], 0x404040u);
    EXPECT_EQ(s.Shape, 3);
    EXPECT_EQ(s.DialScale, (lomar::ScaleFactors{0, 1, 1.3, 1, 1.3}));
    EXPECT_EQ(s.Sound_c[2], 1);
    EXPECT_EQ(s.Sound_h[2], 7);
    EXPECT_EQ(s.Sound_m[2], 30);
    EXPECT_TRUE(s.TopMost);
}

// The window is 1470 x 2355 twips; its stored top-left corner is kept while any part of it lies
// on a monitor, else it comes to the middle of the primary monitor.
TEST_F(PendulumSettingsTest, AWindowOnNoMonitorComesToThePrimarysMiddle) {
    struct Row {
        const char* name;
        const char* x;
        const char* y;
        int expectedX;
        int expectedY;
    };
    // A window that just touches an edge is not on the monitor. At -1469 its right edge is at 1,
    // one twip inside; at -1470 it is at 0, outside. At 14000 across and 12000 down it is below
    // the primary, yet 14000 + 1470 = 15470 puts 110 twips of it on the second monitor. At 2000
    // across it ends at 3470 and misses both. When one coordinate puts the window outside, both
    // are replaced.
    const Row rows[] = {
        {"on the second monitor", " 30000", " 15000", 30000, 15000},
        {"below the primary beside the second", " 14000", " 12000", 14000, 12000},
        {"one twip on the left edge", "-1469", " 100", -1469, 100},
        {"wholly left of everything", "-1470", " 100", 6945, 4582},
        {"on the far edge", " 46079", " 100", 46079, 100},
        {"past the far edge", " 46080", " 100", 6945, 4582},
        {"below the primary only", " 2000", " 11600", 6945, 4582},
        {"above everything", " 2000", "-2355", 6945, 4582},
    };
    screen_ = TwoMonitors();
    for (const Row& row : rows) {
        store("FormX", row.x);
        store("FormY", row.y);
        const PendulumSettings s = load();
        EXPECT_EQ(s.FormX, row.expectedX) << row.name;
        EXPECT_EQ(s.FormY, row.expectedY) << row.name;
    }
}

TEST_F(PendulumSettingsTest, GarbageInAKeyCostsOnlyThatKey) {
    provideSounds({1, 2, 3});
    store("FormX", "left");
    store("Color1", "black");
    store("Color3", " 255");
    store("Shape", "round");
    store("Sound_c1", "on");
    // This one is a number, yet too large for an hour, and it falls back to 0 just as text does.
    // The minute of the same alarm keeps its 15.
    store("Sound_h1", " 99999");
    store("Sound_m1", " 15");
    store("TopMost", "maybe");
    store("Color5", "");
    const PendulumSettings s = load();
    EXPECT_EQ(s.FormX, 6945);
    EXPECT_EQ(s.FormY, 4582);
    EXPECT_EQ(s.Color[lomar::kBackground], 0x000000u);
    EXPECT_EQ(s.Color[lomar::kHourHand], 0x0000FFu);
    EXPECT_EQ(s.Color[lomar::kSecondRing], 0xFFFFFFu);
    EXPECT_EQ(s.Shape, 1);
    EXPECT_EQ(s.Sound_c[1], 0);
    EXPECT_EQ(s.Sound_h[1], 0);
    EXPECT_EQ(s.Sound_m[1], 15);
    EXPECT_FALSE(s.TopMost);
}

// Clamped on reading, a place near the int limits lies on no monitor: the clock comes back to the
// middle of the primary monitor, and that is what quitting writes back.
TEST_F(PendulumSettingsTest, PositionsNearTheIntLimitsComeBackToThePrimaryMonitor) {
    provideSounds({1, 2, 3});
    store("FormX", "-2147483648");
    // Near the top of the int range, adding the window's 2355 twips of height passes the largest
    // int, so the overlap test must cope with such a sum.
    store("FormY", "1e300");
    PendulumSettings s = load();
    EXPECT_EQ(s.FormX, 6945);
    EXPECT_EQ(s.FormY, 4582);
    lomar::WritePositionAndTopMost(store_, s);
    QSettings ini(store_.iniPath(lomar::kSettingsApp), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Setting/FormX")).toString(), QStringLiteral(" 6945"));
    EXPECT_EQ(ini.value(QStringLiteral("Setting/FormY")).toString(), QStringLiteral(" 4582"));
}

// The stored number survives in Shape and just the scale factors fall back to those of shape 1.
// The settings dialog relies on the difference: with such a number it checks none of its options.
TEST_F(PendulumSettingsTest, ShapeOutsideTheTableDrawsAsTheCircle) {
    provideSounds({1, 2, 3});
    for (const char* shape : {" 0", " 4", "-1"}) {
        store("Shape", shape);
        const PendulumSettings s = load();
        EXPECT_EQ(s.DialScale, (lomar::ScaleFactors{0, 1, 1, 1, 1})) << shape;
        EXPECT_EQ(QString::number(s.Shape), QString::fromLatin1(shape).trimmed());
    }
}

TEST_F(PendulumSettingsTest, MissingSoundMakesItsAlarmUnavailable) {
    provideSounds({1, 3});
    // All three alarms are stored as on, so the one thing that sets alarm 2 apart is its missing
    // file, which outranks the stored value.
    for (const char* key : {"Sound_c1", "Sound_c2", "Sound_c3"}) {
        store(key, " 1");
    }
    const PendulumSettings s = load();
    EXPECT_EQ(s.Sound_c[1], lomar::kAlarmOn);
    EXPECT_EQ(s.Sound_c[2], lomar::kAlarmUnavailable);
    EXPECT_EQ(s.Sound_c[3], lomar::kAlarmOn);
}

TEST_F(PendulumSettingsTest, WritesTheStoredTextFormAndReadsItBack) {
    provideSounds({1, 2, 3});
    PendulumSettings s = load();
    s.FormX = 40000;
    s.FormY = 0;
    s.Color[lomar::kBob] = 0x808080;
    s.Shape = 2;
    s.Sound_c[3] = 1;
    s.Sound_h[3] = 23;
    s.Sound_m[3] = 59;
    s.TopMost = true;
    // The write takes no screen and so stores 40000 unchecked; a place is judged on loading.
    lomar::WritePendulumSettings(store_, s);
    screen_ = TwoMonitors(); // where 40000 twips across is on a monitor

    QSettings ini(store_.iniPath(lomar::kSettingsApp), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Setting"));
    // Two for the position, seven colours, the shape, three for each of three alarms, and TopMost:
    // 2 + 7 + 1 + 9 + 1 = 20.
    EXPECT_EQ(ini.childKeys().size(), 20);
    EXPECT_EQ(ini.value(QStringLiteral("FormX")).toString(), QStringLiteral(" 40000"));
    EXPECT_EQ(ini.value(QStringLiteral("FormY")).toString(), QStringLiteral(" 0"));
    EXPECT_EQ(ini.value(QStringLiteral("Color6")).toString(), QStringLiteral(" 8421504"));
    EXPECT_EQ(ini.value(QStringLiteral("Shape")).toString(), QStringLiteral(" 2"));
    EXPECT_EQ(ini.value(QStringLiteral("Sound_h3")).toString(), QStringLiteral(" 23"));
    EXPECT_EQ(ini.value(QStringLiteral("TopMost")).toString(), QStringLiteral("-1"));

    const PendulumSettings back = load();
    EXPECT_EQ(back.FormX, 40000);
    EXPECT_EQ(back.Color, s.Color);
    EXPECT_EQ(back.Shape, 2);
    EXPECT_EQ(back.Sound_c, s.Sound_c);
    EXPECT_EQ(back.Sound_h, s.Sound_h);
    EXPECT_EQ(back.Sound_m, s.Sound_m);
    EXPECT_TRUE(back.TopMost);
}

TEST_F(PendulumSettingsTest, SettingsThatCannotBeSavedAreReportedWithTheirFile) {
    // A plain file stands where the store expects its folder, so no ini file can be made beneath
    // it. Unlike a folder without write permission, this also fails for a privileged user.
    QFile blocker(home_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::IniSettingsStore blocked(blocker.fileName());
    const PendulumSettings s = load();
    // Set up after load(), so that the lines compared below come from the two writes. Each write
    // reports once, however many keys it had to save.
    tests::LogCapture log("lomarclock");
    lomar::WritePendulumSettings(blocked, s);
    lomar::WritePositionAndTopMost(blocked, s);
    const QString line =
        "settings not saved: " + blocked.iniPath(lomar::kSettingsApp) + ": cannot be written";
    EXPECT_EQ(log.lines(), QStringList({line, line}));
}

} // namespace
