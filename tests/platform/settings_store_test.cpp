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

// A config home below a plain file cannot hold folders, whoever runs the test.
TEST(IniSettingsStore, FlushNamesTheFileThatCannotBeWritten) {
    QTemporaryDir home;
    QFile blocker(home.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::IniSettingsStore writable(home.path());
    platform::IniSettingsStore blocked(blocker.fileName());
    for (platform::IniSettingsStore* store : {&writable, &blocked}) {
        store->writeText("Quelo_Clock", "Setting", "FormX", " 7980");
    }

    EXPECT_TRUE(writable.flush());
    const platform::Outcome failed = blocked.flush();
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.path(), blocked.iniPath("Quelo_Clock"));
    EXPECT_EQ(failed.reason(), QStringLiteral("cannot be written"));
    EXPECT_EQ(blocked.readText("Quelo_Clock", "Setting", "FormX", "x"), QStringLiteral(" 7980"))
        << "what could not be written still holds in memory";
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
