// SPDX-License-Identifier: MIT
#include "platform/settings_store.h"
#include "tests/support/gone_pid.h"
#include "tests/support/wait.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the ini store on files in temporary folders: writeText keeps a value in memory, flush
// merges it into the application's file, and readText gives a value or the caller's default. Small
// helpers put raw bytes on disk and read them back, and another reads the file through QSettings,
// so that the format is judged apart from the store's own reading. Other tests cover the choice of
// the config home, the memory store, and saves that meet leftover locks or a path that cannot be
// written.
TEST(IniSettingsStore, KeepsTextsWithTheirBlanksAcrossInstances) {
    QTemporaryDir home;
    {
        platform::IniSettingsStore store(home.path());
        // No flush is called here. The values must have reached the file by the time this store is
        // destroyed, since the second store has to find them.
        store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
        store.writeText("Quelo_Clock", "Setting", "TopMost", "-1");
    }
    platform::IniSettingsStore store(home.path());
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "FormX", "x"), QStringLiteral(" 7980"));
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "TopMost", "x"), QStringLiteral("-1"));
    EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "Hankei", "800"), QStringLiteral("800"));
    EXPECT_EQ(store.readText("Lomar_Clock", "Setting", "FormX", "d"), QStringLiteral("d"));
    EXPECT_TRUE(QFile::exists(home.path() + "/Quelo_Clock/Quelo_Clock.ini"));
    // Asking for a value of an application without settings must not create a file for it.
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
    // Both stores get the same write, so the different results of flush can only come from their
    // folders. writeText itself reports nothing; a failure shows at the flush.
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
    // An unquoted comma makes a list in QSettings, yet A must come back as the text "1,5". B is
    // present but empty and so gives an empty text, while D, marked invalid, counts as missing and
    // gives the default.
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
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(contents);
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file shows up as a difference in
    // the comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the settings files were read as before: QSettings, a list given back as its text.
QString ReadAsBefore(const QString& path, const QString& key) {
    const QSettings old(path, QSettings::IniFormat);
    const QVariant value = old.value(key);
    // The same marker serves as the default in the store's readText, so a key must be missing for
    // both readers or for neither.
    if (!value.isValid()) {
        return QStringLiteral("<missing>");
    }
    // QSettings splits "1,5" into the list "1" and "5"; joining them with a comma gives the text
    // back.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                    : value.toString();
}

template <std::size_t N> QByteArray WithNuls(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

// Files as people write them by hand, and what earlier versions and other programs left.
QList<QByteArray> HandWrittenFiles() {
    return {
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
        // Line ends of one kind, of the other and of none.
        "[Setting]\rM_Loop=\" 5\"\r[Mine]\nk=v\n",
        "[Setting]\rA=1\r\rB=\"x\ry\"\rC=3",
        "[Setting]\r\nA=1\r[Other]\nA=2\n[Setting]\r\nB=3",
        // A value that ends in a backslash, at the end of the file and before more lines.
        "[Setting]\nA=1\nNote=\"C:\\",
        "[Setting]\nA=1\nNote=C:\\",
        "[Setting]\nNote=C:\\\nA=1\n",
        "[Setting]\nNote=\"C:\\\"\nA=1\n",
        "[Setting]\nA=\"open\nB=2\n",
        // Repeated groups and keys, the root group and its escaped namesake.
        "A=root\n[General]\nB=general\n[%General]\nC=escaped\n[Setting]\nA=1\nA=2\n[Setting]\nA="
        "3\n",
        "[Setting]\nA=1\n[ Setting ]\nB=2\n[Setting] trailing\nC=3\n[Set%74ing]\nD=4\n",
        // Percent forms of keys and a key of another language.
        "[Setting]\n%41=1\nB%20C=2\n%U65E5=3\nCaf%E9=4\nE%=5\nF%4=6\n",
        // Lists and the typed forms.
        "[Setting]\nA=a, b, c\nB=\"a, b\", c\nC=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)\nD=@@, "
        "@\nE=,\n",
        // A double that is not a number: it equals nothing, not even itself.
        "[Setting]\nK=@Variant(\\0\\0\\0\\x6\\x7f\\xf8\\0\\0\\0\\0\\0\\0)\n",
        "#not a comment=1\n[Setting]\n#A=1\nB=1 # x\n",
        // Quotes, semicolons and backslashes in keys and in lines without "=".
        "[Setting]\nM_\"olor1=\" 83B=\" 0\"\nA=\" 1\nB=2\"\nC=3\nD;E=4\nF\\\nG=5\n",
        "[Setting]\nno \"eq\nB=2\"\nC=3\nno eq \\\nD=4\nE=5 ; \"\nF=6\n",
        WithNuls("[Setting]\nA=a\0b\nB=\"\0\"\n\0C=3\nD=4\n"),
        "[Setting]\nA=" + QByteArray(100000, 'x') + "\nB=" + QByteArray(70000, ',') + "\nC=3\n",
        "[Setting]\n" + QByteArray(50000, ' ') + "A=1\n" + QByteArray(50000, ';') + "\nB=2",
    };
}

const char* const kProbedKeys[] = {"A", "B", "C",  "D",   "E",      "F",         "G",   "H",
                                   "I", "J", "K",  "L",   "M",      "N",         "O",   "P",
                                   "a", "k", "AB", "C/D", "M_Loop", "weird key", "Note"};

// Every key reads as the toolkit's own INI reader reads it.
TEST(IniSettingsStore, ReadsEveryFileAsItWasReadBefore) {
    for (const QByteArray& ini : HandWrittenFiles()) {
        // A home of its own each: QSettings keeps the files it read.
        QTemporaryDir home;
        const QString path = home.path() + "/App/App.ini";
        WriteIni(path, ini);
        platform::IniSettingsStore store(home.path());
        for (const char* key : kProbedKeys) {
            EXPECT_EQ(store.readText("App", "Setting", key, "<missing>"),
                      ReadAsBefore(path, QStringLiteral("Setting/") + key))
                << "key " << key << " of\n"
                << ini.left(200).constData();
        }
    }
}

// A value as its type and stored bytes, which compare also where the value does not equal
// itself (a NaN).
std::string Stored(const QVariant& value) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes.toHex().toStdString();
}

// Every key of the file as the toolkit reads it.
std::map<QString, std::string> AllValues(const QString& path) {
    const QSettings settings(path, QSettings::IniFormat);
    std::map<QString, std::string> values;
    for (const QString& key : settings.allKeys()) {
        values.emplace(key, Stored(settings.value(key)));
    }
    return values;
}

// After a save the toolkit reads every key written as written and every other key as before,
// in each of those files, for keys that stood there and keys that did not.
TEST(IniSettingsStore, ASaveOfAnyFileReadsBackAsWrittenAndKeepsEveryOtherKey) {
    const std::pair<const char*, const char*> writes[] = {
        {"FormX", " 7980"}, {"A", "written"}, {"Note", "D:\\x\\"}, {"TopMost", "-1"}};
    for (const QByteArray& ini : HandWrittenFiles()) {
        QTemporaryDir home;
        const QString path = home.path() + "/App/App.ini";
        WriteIni(path, ini);
        std::map<QString, std::string> expected = AllValues(path);
        {
            platform::IniSettingsStore store(home.path());
            for (const auto& [key, text] : writes) {
                store.writeText("App", "Setting", key, text);
                expected[QStringLiteral("Setting/") + key] = Stored(QString::fromUtf8(text));
            }
            const platform::Outcome saved = store.flush();
            EXPECT_TRUE(saved) << saved.reason().toStdString() << " of\n"
                               << ini.left(200).constData();
        }
        EXPECT_EQ(AllValues(path), expected) << ini.left(200).constData();
    }
}

// The bytes round what a save writes stay as they were, whatever line ends the file has and
// wherever it ends; a value left open at the end is closed as the toolkit reads it.
TEST(IniSettingsStore, ASaveChangesOnlyTheBytesOfWhatItWrites) {
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
    } const cases[] = {
        {"line ends of carriage returns only", "[Setting]\rM_Loop=\" 5\"\r[Mine]\nk=v\n",
         "[Setting]\rM_Loop=\" 5\"\rFormX=\" 7980\"\r[Mine]\nk=v\n"},
        {"the key in place under carriage returns", "[Setting]\rFormX=\" 1\"\r;c\r",
         "[Setting]\rFormX=\" 7980\"\r;c\r"},
        {"CRLF, no last line end", "[Setting]\r\nA=1", "[Setting]\r\nA=1\r\nFormX=\" 7980\"\r\n"},
        {"a BOM", "\xef\xbb\xbf[Setting]\nFormX=1\n", "\xef\xbb\xbf[Setting]\nFormX=\" 7980\"\n"},
        {"the last of repeated keys and groups",
         "[Setting]\nFormX=1\n[Other]\nFormX=2\n[Setting]\nFormX=3 ; mine\n",
         "[Setting]\nFormX=1\n[Other]\nFormX=2\n[Setting]\nFormX=\" 7980\" ; mine\n"},
        {"a value over two lines", "[Setting]\nFormX=\"1\n2\"\nB=1\n",
         "[Setting]\nFormX=\" 7980\"\nB=1\n"},
        {"a value continued after a backslash", "[Setting]\nFormX=1\\\n2\nB=1\n",
         "[Setting]\nFormX=\" 7980\"\nB=1\n"},
        {"comments at the end of the group go with the next",
         "[Setting]\nA=1\n; about Other\n\n[Other]\n",
         "[Setting]\nA=1\nFormX=\" 7980\"\n; about Other\n\n[Other]\n"},
        {"very long lines", "[Setting]\nA=" + QByteArray(100000, 'x') + "\nFormX=1\n",
         "[Setting]\nA=" + QByteArray(100000, 'x') + "\nFormX=\" 7980\"\n"},
        {"the root group and [General]", "A=1\n[General]\nFormX=2\n[Setting]\r\n;c\r\n",
         "A=1\n[General]\nFormX=2\n[Setting]\r\nFormX=\" 7980\"\n;c\r\n"},
        {"a quote in a key", "[Setting]\nK\"=\"ey=1\nFormX=2\n",
         "[Setting]\nK\"=\"ey=1\nFormX=\" 7980\"\n"},
        {"a quote in a comment", "[Setting]\nA=1 ; \"x\nFormX=2\n",
         "[Setting]\nA=1 ; \"x\nFormX=\" 7980\"\n"},
        {"a percent-escaped key", "[Setting]\nForm%58=1\n", "[Setting]\nForm%58=\" 7980\"\n"},
        {"a quoted value ending in a backslash at the end of the file", "[Setting]\nNote=\"C:\\",
         "[Setting]\nNote=C:\n\n[Setting]\nFormX=\" 7980\"\n"},
        {"a value ending in a backslash at the end of the file", "; mine\n[Setting]\nNote=C:\\",
         "; mine\n[Setting]\nNote=C:\\\n\n[Setting]\nFormX=\" 7980\"\n"},
        {"a quote left open", "[Setting]\nNote=\"a\nb",
         "[Setting]\nNote=a\\nb\n\n[Setting]\nFormX=\" 7980\"\n"},
        {"a quote left open before any \"=\"", "[Setting]\rM_Lo! 5\"\r[Mine]\nk=v\n",
         "[Setting]\rFormX=\" 7980\"\r[General]\r[Setting]\rM_Lo! 5\"\r[Mine]\nk=v\n"},
        {"a quote after a header", "[Setting]x\"\nA=1\nB=\"2\nC=3\n",
         "[Setting]x\"\nA=1\nB=\"2\nC=3\nFormX=\" 7980\"\n"},
        {"a group header left open", "[Setting]\nA=1\n[Other",
         "[Setting]\nA=1\nFormX=\" 7980\"\n[Other"},
        {"a group header without its bracket, and a comment",
         "[Setting]\nFormX=1\n[Other]\n[Setting ; c\nFormX=2\n",
         "[Setting]\nFormX=1\n[Other]\n[Setting ; c\nFormX=\" 7980\"\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        const QString path = home.path() + "/Quelo_Clock/Quelo_Clock.ini";
        WriteIni(path, c.before);
        platform::IniSettingsStore store(home.path());
        store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
        EXPECT_TRUE(store.flush()) << c.what;
        EXPECT_EQ(Contents(path).toStdString(), c.after.toStdString()) << c.what;
        EXPECT_EQ(ReadAsBefore(path, "Setting/FormX"), QStringLiteral(" 7980")) << c.what;
    }
}

// Texts and keys of every kind are stored so that the toolkit reads them as they were written.
TEST(IniSettingsStore, StoresEveryTextAndKeySoThatTheToolkitReadsItBack) {
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c) {
        controls += QChar(c);
    }
    const QString texts[] = {
        QString(),
        " ",
        " 7980",
        "-1",
        "a,b",
        "a;b",
        "a=b",
        "a, b",
        "q\"q",
        "\"quoted\"",
        "back\\slash",
        "C:\\",
        "\\",
        "@x",
        "@",
        "@@",
        "@Invalid()",
        "tab\there",
        "nl\nhere",
        "cr\rx",
        "trailing ",
        "\ttab first",
        "a  b",
        "#x",
        "[x]",
        "%41",
        controls,
        QString(QChar(1)) + "1f",
        QString(QChar(0)) + "0a",
        QString(QChar(0x7f)) + "e",
        QString::fromUtf8("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x95\x90"),
        QString(20000, u'x') + ",",
    };
    const QString keys[] = {"FormX",
                            "weird key",
                            "a%b",
                            "a=b",
                            "a;b",
                            "[k]",
                            "#k",
                            " lead",
                            QString::fromUtf8("caf\xc3\xa9"),
                            QString::fromUtf8("\xe6\x97\xa5")};
    // Every text under a plain key, every key with a plain text and with a hard one.
    std::vector<std::pair<QString, QString>> writes;
    for (const QString& text : texts) {
        writes.emplace_back(QStringLiteral("FormX"), text);
    }
    for (const QString& key : keys) {
        writes.emplace_back(key, QStringLiteral(" 7980"));
        writes.emplace_back(key, controls + ",@");
    }
    for (const auto& [key, text] : writes) {
        // A file of its own each: QSettings keeps what it read while size and time stay.
        QTemporaryDir home;
        const QString path = home.path() + "/App/App.ini";
        WriteIni(path, "; mine\n[Setting]\nOld=1\n");
        platform::IniSettingsStore store(home.path());
        store.writeText("App", "Setting", key, text);
        const std::string what = key.toStdString() + " = " + text.left(40).toStdString();
        EXPECT_TRUE(store.flush()) << what;
        const QByteArray stored = Contents(path);
        EXPECT_TRUE(stored.startsWith("; mine\n[Setting]\nOld=1\n")) << what;
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("Setting/" + key), QVariant(text))
            << what << " as\n"
            << stored.left(200).constData();
        EXPECT_EQ(platform::IniSettingsStore(home.path()).readText("App", "Setting", key, "d"),
                  text)
            << what;
    }
}

// A text the file cannot hold is named in the failure with its file, still reads as written and
// is tried again at the next save, while the keys beside it are saved.
TEST(IniSettingsStore, AWriteTheFileCannotHoldFailsNamingTheKeyAndIsKept) {
    QTemporaryDir home;
    const QString path = home.path() + "/Quelo_Clock/Quelo_Clock.ini";
    WriteIni(path, "[Setting]\nFormY=\" 1\"\n");
    const QString lone(QChar(0xd800)); // half of a surrogate pair: no UTF-8 form
    platform::IniSettingsStore store(home.path());
    store.writeText("Quelo_Clock", "Setting", "Note", lone);
    store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
    for (int save = 0; save < 2; ++save) {
        const platform::Outcome saved = store.flush();
        EXPECT_FALSE(saved) << "save " << save;
        EXPECT_EQ(saved.path(), path);
        EXPECT_TRUE(saved.reason().contains(QStringLiteral("[Setting] Note")))
            << saved.reason().toStdString();
        EXPECT_FALSE(saved.reason().contains(QStringLiteral("FormX")))
            << saved.reason().toStdString();
        EXPECT_EQ(store.readText("Quelo_Clock", "Setting", "Note", "d"), lone);
    }
    EXPECT_EQ(Contents(path), "[Setting]\nFormY=\" 1\"\nFormX=\" 7980\"\n");
}

// A FIFO in the place of the settings file or of its lock: the store gives the defaults, a save
// leaves the FIFO as it is, and neither waits for a writer. When one does, writers are opened
// after the limit to release it, and the test fails.
TEST(IniSettingsStore, AFifoInThePlaceOfTheFileOrItsLockHoldsNothingUp) {
    for (const char* fifoAt : {"Quelo_Clock.ini", "Quelo_Clock.ini.lock"}) {
        QTemporaryDir home;
        const QString folder = home.path() + "/Quelo_Clock";
        QDir().mkpath(folder);
        const QByteArray fifo = QFile::encodeName(folder + u'/' + fifoAt);
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        auto run = std::async(std::launch::async, [&home] {
            platform::IniSettingsStore store(home.path());
            const QString read = store.readText("Quelo_Clock", "Setting", "FormX", "d");
            store.writeText("Quelo_Clock", "Setting", "FormX", " 7980");
            return std::make_pair(read, store.flush());
        });
        if (run.wait_for(tests::kStateWait) != std::future_status::ready) {
            ADD_FAILURE() << "the store waits on a FIFO at " << fifoAt;
            // Each open of the FIFO for reading waits for a writer; this one opens only while a
            // reader waits, and returns at once otherwise.
            while (run.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
                ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
            }
        }
        const auto [read, saved] = run.get();
        EXPECT_EQ(read, QStringLiteral("d")) << fifoAt;
        struct stat status {};
        ASSERT_EQ(::stat(fifo.constData(), &status), 0) << fifoAt;
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << fifoAt;
        const QString ini = folder + QStringLiteral("/Quelo_Clock.ini");
        if (QByteArray(fifoAt) == "Quelo_Clock.ini") {
            EXPECT_FALSE(saved);
            EXPECT_EQ(saved.path(), ini);
            EXPECT_EQ(saved.reason(),
                      QStringLiteral("not a regular file, so it was left as it is"));
        } else {
            EXPECT_TRUE(saved);
            EXPECT_EQ(ReadAsBefore(ini, "Setting/FormX"), QStringLiteral(" 7980"));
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
    // Three lines differ from before. FormX and Hankei get new values, Hankei with its spacing and
    // comment left alone, and TopMost is added after the group's last entry, ahead of the blank
    // line. FormX under [Other] stays 1, and the file still ends without a line break.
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
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(Contents(path).toStdString(), after.toStdString());
    // The raw bytes are right at this point; these reads show that QSettings also understands what
    // was written.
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
        // Null, not empty, is the test: an empty QByteArray that is not null would still create a
        // file.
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
    // Makes the store read the file before it is changed, so a save built only from what was read
    // here would drop the comment and M_Loop.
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
    // Notes the inode before the save. A new file moved into place has another one, whereas
    // writing into the old file would keep it.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    platform::IniSettingsStore store(home.path());
    store.writeText("Quelo_Clock", "Setting", "FormX", " 2");
    ASSERT_TRUE(store.flush());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "the file was written in place";
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // be found.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Quelo_Clock.ini"});
}

TEST(ConfigHome, FromTheEnvironmentOrThePasswordDatabase) {
    QTemporaryDir env;
    QTemporaryDir db;
    // These two folders exist because a home that is not there is refused, as a later case shows.
    // The path in XDG_CONFIG_HOME is taken as it stands.
    const QByteArray envHome = QFile::encodeName(env.path());
    const QByteArray dbHome = QFile::encodeName(db.path());
    struct Case {
        const char* what;
        platform::ConfigHomeSources sources;
        std::optional<QString> expected;
    };
    // The sources stand in the order XDG_CONFIG_HOME, HOME, password database. The first usable
    // one wins, and only the last two get "/.config" appended.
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
    // Both variables are written before the first assertion, since a failed ASSERT returns at once
    // and later tests in this process read the same environment.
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
    // Flushing succeeds although the store has no file to name, and the value can still be read
    // afterwards.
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
    // Unlike the blocked config home above, the folder for the file exists here; it is the file's
    // own name that is taken, so the failure comes later in the save.
    EXPECT_FALSE(store.flush());
}

} // namespace
