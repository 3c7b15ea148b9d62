// SPDX-License-Identifier: MIT
#include "common/program_start.h"

#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace {

// What a launcher must get back after reading the entry's string escapes and the Exec quoting.
TEST(AutostartEntry, ExecQuotesAnyPathSoThatItStaysOneArgument) {
    // Two layers of escaping are stacked here. The Exec quoting puts a backslash before a double
    // quote, a dollar sign, a backtick or a backslash, and the entry's string escapes then double
    // each of those backslashes. So a"b first becomes a\"b and then a\\"b, and the one backslash
    // in a\b ends as four. A percent sign is doubled instead, since a single one begins a field
    // code in Exec.
    struct Case {
        const char* path;
        const char* exec;
    } const cases[] = {
        {"/usr/bin/queloclock", R"("/usr/bin/queloclock")"},
        {"/opt/my clocks/queloclock", R"("/opt/my clocks/queloclock")"},
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a$HOME`id`", R"("/a\\$HOME\\`id\\`")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/100%/x", R"("/100%%/x")"},
        {"/a\nExec=x", R"("/a\nExec=x")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::QuotedExecArgument(QString::fromUtf8(c.path)).toStdString(), c.exec)
            << c.path;
    }
}

// TryExec is a plain string value: a launcher reads back the path itself, on one line.
TEST(AutostartEntry, TryExecKeepsAnyPathOnOneLine) {
    // With no quoting layer, the double quote and the dollar sign pass unchanged and a backslash
    // is doubled just once. Newline, tab and carriage return become two-character escapes.
    struct Case {
        const char* path;
        const char* value;
    } const cases[] = {
        {"/opt/my clocks/queloclock", "/opt/my clocks/queloclock"},
        {R"(/a"b$c)", R"(/a"b$c)"},
        {R"(/a\b)", R"(/a\\b)"},
        {"/a\nExec=x", R"(/a\nExec=x)"},
        {"/a\tb\rc", R"(/a\tb\rc)"},
    };
    const common::ProgramIdentity id{QStringLiteral("queloclock"), QStringLiteral("Quelo Clock"),
                                     QStringLiteral("a ball clock")};
    for (const Case& c : cases) {
        EXPECT_EQ(common::EscapedEntryString(QString::fromUtf8(c.path)).toStdString(), c.value)
            << c.path;
        // The whole entry is built as well, because a raw newline in the path would end the line
        // and let "Exec=x" stand as a second command. The count of one rules that out; the TryExec
        // line does not add to it, as its newline is followed by a T.
        const QByteArray entry = common::AutostartEntry(id, QString::fromUtf8(c.path));
        EXPECT_TRUE(entry.contains(QByteArray("\nTryExec=") + c.value + '\n')) << entry.constData();
        EXPECT_EQ(entry.count("\nExec="), 1) << entry.constData();
    }
}

TEST(AutostartEntry, StartsTheExecutableAndLivesInTheConfigHome) {
    // The environment belongs to the whole process, so the value found is held here and put back
    // after the path checks.
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/some config");
    EXPECT_EQ(common::AutostartEntryPath(QStringLiteral("lomarclock")),
              QStringLiteral("/tmp/some config/autostart/lomarclock.desktop"));
    // Where the settings go, the entry goes: a relative XDG_CONFIG_HOME counts for neither.
    qputenv("XDG_CONFIG_HOME", "relative/conf");
    EXPECT_EQ(common::AutostartEntryPath(QStringLiteral("lomarclock")),
              platform::UserConfigHome().value() + "/autostart/lomarclock.desktop");
    // The check before this one would also pass if both functions took the relative folder, so
    // that result is ruled out by name.
    EXPECT_NE(common::AutostartEntryPath(QStringLiteral("lomarclock")).value(),
              QStringLiteral("relative/conf/autostart/lomarclock.desktop"));
    qputenv("XDG_CONFIG_HOME", kept);
    const common::ProgramIdentity id{QStringLiteral("lomarclock"), QStringLiteral("Lomar Clock"),
                                     QStringLiteral("a pendulum clock")};
    const QByteArray entry = common::AutostartEntry(id, QStringLiteral("/usr/bin/lomarclock"));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\nType=Application\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nExec=\"/usr/bin/lomarclock\"\n")) << entry.constData();
    // A session skips the entry once the executable is gone.
    EXPECT_TRUE(entry.contains("\nTryExec=/usr/bin/lomarclock\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nIcon=lomarclock\n"));
}

} // namespace
