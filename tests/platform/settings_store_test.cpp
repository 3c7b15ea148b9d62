#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniSettingsStore, KeepsTextsWithTheirBlanksAcrossInstances) {
    QTemporaryDir home;
    {
        platform::IniSettingsStore store(home.path());
        store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
        store.writeText("Quelo_Clock", "Setting", "TopMost", "-1");
    }
    platform::IniSettingsStore store(home.path());
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "FormX", "x"), QStringLiteral(" 7980"));
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "TopMost", "x"), QStringLiteral("-1"));
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "Hankei", "800"), QStringLiteral("800"));
    EXPECT_EQ(store.readText("Lomar_Clock", "Setting", "FormX", "d"), QStringLiteral("d"));
    EXPECT_TRUE(QFile::exists(home.path() + "/Quelo_Clock/Quelo_Clock.ini"));
    EXPECT_FALSE(QFile::exists(home.path() + "/Lomar_Clock/Lomar_Clock.ini"));
}

TEST(IniSettingsStore, HandEditedValuesComeBackAsText) {
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/App");
    QFile ini(home.path() + "/App/App.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Setting]\nA=1,5\nB=\nC=  12  \nD=@Invalid()\n");
    ini.close();
    platform::IniSettingsStore store(home.path());
    EXPECT_EQ(store.readText("App", "Setting", "A", "d"), QStringLiteral("1,5"));
    EXPECT_EQ(store.readText("App", "Setting", "B", "d"), QString());
    EXPECT_EQ(store.readText("App", "Setting", "C", "d").trimmed(), QStringLiteral("12"));
    EXPECT_EQ(store.readText("App", "Setting", "D", "d"), QStringLiteral("d"));
}

} // namespace
