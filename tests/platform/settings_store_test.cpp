// SPDX-License-Identifier: MIT
#include "platform/settings_store.h"
#include "tests/support/gone_pid.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

void WriteIni(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(contents);
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the settings files were read as before: QSettings, a list given back as its text.
QString ReadAsBefore(const QString& path, const QString& key) {
    const QSettings old(path, QSettings::IniFormat);
    const QVariant value = old.value(key);
    if (!value.isValid()) {
        return QStringLiteral("<missing>");
    }
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                    : value.toString();
}

// Files as people write them by hand: every key reads as it did before.
TEST(IniSettingsStore, ReadsEveryFileAsItWasReadBefore) {
    const QByteArray cases[] = {
        "[Setting]\nA=1,5\nB=\nC=  12  \nD=@Invalid()\nE=\" 7680\"\nF=\"a;b\"\nG=x ; comment\n"
        "H=\"q\\\"uote\"\nI=a\\\n b\nJ=@@x\nK=@ByteArray(12)\nL=\\x41\\101z\nM=1, @x\n"
        "N=caf\xc3\xa9\nO=\"a\" \"b\"\nP=1 , 2 ,\" 3 \"\n",
        "[Setting]\nA=1\n[Other]\nA=2\n[Setting]\nA=3\nB=4\nB=5\n",
        "[setting]\nA=1\n[Setting]\na=2\n",
        "[Setting]\n weird%20key = 4\nA%42=7\nC\\D=8\n",
        "; top\n[Setting]\n;A=1\nA=2;3\n  ; indented comment\nB=\"x;y\" ; z\n",
        "[Setting]\r\nA= 5\r\nB=6\r\n",
        "\xef\xbb\xbf[Setting]\nA=bom\n",
        "[Setting]\nA=\"multi\nline\"\nB=after\n",
        "[Setting]\nA=1\n[Setting\nB=2\n[Setting]\nC=3\n",
        "[General]\nA=1\n[Setting]\nno equals sign here\nB=2\n=3\nC==4\n",
        "[Setting]\nA=@Rect(1 2 3 4)\nB=@Size(1 2)\nC=@String(s)\nD=@Point(1)\nE=@x\n",
        "[Setting]\nA=\\\"\nB=\\n\\t\\q\nC=\"\"\nD=\" \"\nE=a\\\r\n b\n",
        "garbage without any group\n[Setting]\nA=1\n",
    };
    const char* const keys[] = {"A", "B", "C", "D", "E", "F", "G",         "H",  "I",   "J",
                                "K", "L", "M", "N", "O", "P", "weird key", "AB", "C/D", "a"};
    for (const QByteArray& ini : cases) {
        // A home of its own each: QSettings keeps the files it read.
        QTemporaryDir home;
        const QString path = home.path() + "/App/App.ini";
        WriteIni(path, ini);
        platform::IniSettingsStore store(home.path());
        for (const char* key : keys) {
            EXPECT_EQ(store.readText("App", "Setting", key, "<missing>"),
                      ReadAsBefore(path, QStringLiteral("Setting/") + key))
                << "key " << key << " of\n"
                << ini.constData();
        }
    }
}

// A file with what a person may keep in it: every byte but the values written stays, the keys
// written read back, and the settings files read as before still see them.
TEST(IniSettingsStore, ASaveKeepsWhatItDidNotWrite) {
    const QByteArray before = "; a comment\n"
                              "[Setting]\n"
                              "FormX=\" 7680\"\n"
                              "weird key=5\n"
                              "a line without an equals sign\n"
                              "; another comment\n"
                              "Hankei = 700   ; set by hand\n"
                              "Unknown_Key=keep me\n"
                              "\n"
                              "[Other]\n"
                              "FormX=1\n"
                              "weird%20key=\"x\"";
    const QByteArray after = "; a comment\n"
                             "[Setting]\n"
                             "FormX=\" 7980\"\n"
                             "weird key=5\n"
                             "a line without an equals sign\n"
                             "; another comment\n"
                             "Hankei = \" 800\"   ; set by hand\n"
                             "Unknown_Key=keep me\n"
                             "TopMost=-1\n"
                             "\n"
                             "[Other]\n"
                             "FormX=1\n"
                             "weird%20key=\"x\"";
    QTemporaryDir home;
    const QString path = home.path() + "/Quelo_Clock/Quelo_Clock.ini";
    WriteIni(path, before);
    {
        platform::IniSettingsStore store(home.path());
        store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
        store.writeText("Quelo_Clock", "Setting", "Hankei", " 800");
        store.writeText("Quelo_Clock", "Setting", "TopMost", "-1");
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(Contents(path).toStdString(), after.toStdString());
    EXPECT_EQ(ReadAsBefore(path, "Setting/FormX"), QStringLiteral(" 7980"));
    EXPECT_EQ(ReadAsBefore(path, "Setting/Hankei"), QStringLiteral(" 800"));
    EXPECT_EQ(ReadAsBefore(path, "Setting/TopMost"), QStringLiteral("-1"));
    EXPECT_EQ(ReadAsBefore(path, "Other/FormX"), QStringLiteral("1"));
}

TEST(IniSettingsStore, ASaveMakesTheGroupOrTheFileWhereThereIsNone) {
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
    } const cases[] = {
        {"no file", {}, "[Setting]\nFormX=\" 7980\"\n"},
        {"another group only, no last line break", "[Other]\nA=1",
         "[Other]\nA=1\n\n[Setting]\nFormX=\" 7980\"\n"},
        {"an empty group", "[Setting]\n[Other]\nA=1\n",
         "[Setting]\nFormX=\" 7980\"\n[Other]\nA=1\n"},
        {"the group last, no last line break", "[Setting]\nA=1",
         "[Setting]\nA=1\nFormX=\" 7980\"\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        const QString path = home.path() + "/Quelo_Clock/Quelo_Clock.ini";
        if (!c.before.isNull()) {
            WriteIni(path, c.before);
        }
        platform::IniSettingsStore store(home.path());
        store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
        EXPECT_TRUE(store.flush()) << c.what;
        EXPECT_EQ(Contents(path).toStdString(), c.after.toStdString()) << c.what;
    }
}

// What a person changes in the file while the clock runs is still there after the clock saves.
TEST(IniSettingsStore, ASaveKeepsWhatWasChangedOnDiskMeanwhile) {
    QTemporaryDir home;
    const QString path = home.path() + "/Quelo_Clock/Quelo_Clock.ini";
    WriteIni(path, "[Setting]\nFormX=\" 1\"\n");
    platform::IniSettingsStore store(home.path());
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "FormX", ""), QStringLiteral(" 1"));
    WriteIni(path, "; mine\n[Setting]\nFormX=\" 1\"\nM_Loop=\" 20\"\n");
    store.writeText("Quelo_Clock", "Setting", "FormX", " 2");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(Contents(path), "; mine\n[Setting]\nFormX=\" 2\"\nM_Loop=\" 20\"\n");
}

// A save never writes into the file it replaces, so that a kill in the middle of it leaves the
// old file or the new one, never a part of either.
TEST(IniSettingsStore, ASaveReplacesTheFileWholeAndLeavesNothingBeside) {
    QTemporaryDir home;
    const QString folder = home.path() + "/Quelo_Clock";
    const QString path = folder + "/Quelo_Clock.ini";
    WriteIni(path, "[Setting]\nFormX=\" 1\"\n");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    platform::IniSettingsStore store(home.path());
    store.writeText("Quelo_Clock", "Setting", "FormX", " 2");
    ASSERT_TRUE(store.flush());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "the file was written in place";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Quelo_Clock.ini"});
}

TEST(ConfigHome, FromTheEnvironmentOrThePasswordDatabase) {
    QTemporaryDir env;
    QTemporaryDir db;
    const QByteArray envHome = QFile::encodeName(env.path());
    const QByteArray dbHome = QFile::encodeName(db.path());
    struct Case {
        const char* what;
        platform::ConfigHomeSources sources;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", {"/x/conf", envHome, dbHome}, QStringLiteral("/x/conf")},
        {"HOME", {{}, envHome, dbHome}, env.path() + "/.config"},
        {"a relative XDG_CONFIG_HOME is ignored",
         {"conf", envHome, dbHome},
         env.path() + "/.config"},
        {"HOME unset", {{}, {}, dbHome}, db.path() + "/.config"},
        {"HOME unset, XDG_CONFIG_HOME set", {"/x/conf", {}, {}}, QStringLiteral("/x/conf")},
        {"no home at all", {{}, {}, {}}, std::nullopt},
        {"the root folder is no home", {{}, {}, "/"}, std::nullopt},
        {"a home that is not there", {{}, {}, "/nonexistent"}, std::nullopt},
        {"a relative home", {{}, "home", {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ConfigHomeFrom(c.sources), c.expected) << c.what;
    }
}

// With HOME unset the settings go to the home of the password database, never to "/.config".
TEST(ConfigHome, WithoutHomeTheUsersOwnFromThePasswordDatabase) {
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const std::optional<QString> found = platform::UserConfigHome();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldXdg);
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, QDir::cleanPath(QString::fromLocal8Bit(entry->pw_dir)) + "/.config");
}

TEST(MemorySettingsStore, KeepsWritesForTheRunOnly) {
    platform::MemorySettingsStore store;
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "FormX", "d"), QStringLiteral("d"));
    store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "FormX", "d"), QStringLiteral(" 7980"));
    EXPECT_EQ(store.readText("Lomar_Clock", "Setting", "FormX", "d"), QStringLiteral("d"));
}

using tests::GonePid;

// Lock files as a killed save leaves them beside the settings file. Each save must go ahead
// after at most about a second; a helper thread runs the save, and the test fails when it has
// not finished after five.
TEST(IniSettingsStore, ABrokenOrDeadLockDoesNotHoldUpASave) {
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
    struct Case {
        const char* what;
        QByteArray lock;
        int ageSeconds;
    };
    const Case cases[] = {
        {"an empty lock", QByteArray(), 60},
        {"an empty lock just made", QByteArray(), 0},
        {"a lock cut short", QByteArray("4"), 5},
        {"a lock cut in its name", QByteArray("4242\nquelo"), 2},
        {"an old lock cut short", QByteArray("4"), 60},
        {"a lock of a process that is gone",
         QByteArray::number(GonePid()) + "\nqueloclock\n" + host + "\n", 60},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        QDir().mkpath(home.path() + "/Quelo_Clock");
        const QString ini = home.path() + "/Quelo_Clock/Quelo_Clock.ini";
        QFile lock(ini + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.lock);
        lock.close();
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        lock.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                         QFileDevice::FileModificationTime);
        lock.close();

        auto save = std::async(std::launch::async, [&home] {
            platform::IniSettingsStore store(home.path());
            store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
            return store.flush();
        });
        if (save.wait_for(tests::kStateWait) != std::future_status::ready) {
            ADD_FAILURE() << "a save still waits on " << c.what;
            save.wait();
            continue;
        }
        EXPECT_TRUE(save.get()) << c.what;
        QSettings back(ini, QSettings::IniFormat);
        EXPECT_EQ(back.value("Setting/FormX").toString(), QStringLiteral(" 7980")) << c.what;
        EXPECT_FALSE(QFile::exists(ini + ".lock")) << c.what;
    }
}

TEST(IniSettingsStore, AFailedSaveAnswersFalse) {
    QTemporaryDir home;
    QDir().mkpath(home.path() + "/Quelo_Clock/Quelo_Clock.ini"); // a folder where the file goes
    platform::IniSettingsStore store(home.path());
    store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
    EXPECT_FALSE(store.flush());
}

} // namespace
