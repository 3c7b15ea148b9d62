// SPDX-License-Identifier: MIT
#include "tests/e2e/program.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

const char* const kPrograms[] = {"queloclock", "lomarclock"};

class EachProgram : public testing::TestWithParam<const char*> {
  protected:
    QString name() const { return QString::fromLatin1(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Desktop, EachProgram, testing::ValuesIn(kPrograms));

TEST_P(EachProgram, AnswersHelpAndVersionWithoutADisplay) {
    e2e::Program help(name());
    help.setEnvironment(QStringLiteral("DISPLAY"), QString());
    help.start({}, {QStringLiteral("--help")});
    ASSERT_EQ(help.waitForExit(), 0) << help.errorOutput().constData();
    EXPECT_TRUE(help.output().contains("--autostart")) << help.output().constData();
    if (name() == QStringLiteral("queloclock")) {
        EXPECT_TRUE(help.output().contains("--show <N>")) << help.output().constData();
    }

    e2e::Program version(name());
    version.setEnvironment(QStringLiteral("DISPLAY"), QString());
    version.start({}, {QStringLiteral("--version")});
    ASSERT_EQ(version.waitForExit(), 0);
    EXPECT_EQ(version.output(), name().toUtf8() + " 1.0.0\n");

    e2e::Program wrong(name());
    wrong.start({}, {QStringLiteral("--no-such-option")});
    EXPECT_EQ(wrong.waitForExit(), 1);
}

TEST_P(EachProgram, WithoutAnyXServerSaysSoInOneLineAndExitsWithOne) {
    struct Case {
        const char* display;
        const char* wayland;
    } const cases[] = {{nullptr, nullptr}, {":4711", nullptr}, {nullptr, "wayland-4711"}};
    for (const Case& c : cases) {
        e2e::Program clock(name());
        clock.setEnvironment(QStringLiteral("DISPLAY"),
                             c.display ? QString::fromLatin1(c.display) : QString());
        clock.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"),
                             c.wayland ? QString::fromLatin1(c.wayland) : QString());
        clock.start({}, {});
        // Standard error is forwarded for a plain start; the exit status is what is checked.
        EXPECT_EQ(clock.waitForExit(), 1)
            << "DISPLAY " << (c.display ? c.display : "unset") << ", WAYLAND_DISPLAY "
            << (c.wayland ? c.wayland : "unset");
    }
}

TEST_P(EachProgram, ASecondStartLeavesTheRunningOneAloneAndAKilledOnesLockIsTakenOver) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::Program first(name());
    first.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(first.pid()).empty(); }));
    first.kill(); // leaves its lock behind
    first.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(first.pid()).empty(); }))
        << "a start over the lock of a killed one shows no window";

    // The same user: the second program shares the first one's home and runtime folder.
    e2e::Program second(name());
    second.setEnvironment(QStringLiteral("HOME"), first.homePath());
    second.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), first.configHome());
    second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), first.homePath() + "/run");
    second.start();
    EXPECT_EQ(second.waitForExit(), 0) << "the second start did not end by itself";
    EXPECT_TRUE(first.running());
    EXPECT_FALSE(x.viewableWindowsOf(first.pid()).empty());
}

// What can stand where the one-instance lock goes, none of it held by a running clock.
struct DeadLock {
    const char* what;
    // Puts it at path; the pid of a helper process it started, or 0.
    std::function<qint64(const QString& path)> make;
    bool saysWhy; // the start runs without the lock and says so on standard error
};

void WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// A process that lives on under the program's own name, for as long as the test runs it.
qint64 StartNamesake(const QString& folder, const QString& name, QProcess& process) {
    const QString copy = folder + u'/' + name;
    QFile::remove(copy);
    if (!QFile::copy(QStringLiteral("/bin/sleep"), copy)) {
        return 0;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    process.start(copy, {QStringLiteral("600")});
    return process.waitForStarted(tests::kStateWaitMs) ? process.processId() : 0;
}

TEST_P(EachProgram, ALockWhoseOwnerIsNotAliveNeverBlocksAStart) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QString program = name();
    QProcess namesake;
    const DeadLock cases[] = {
        {"an empty lock",
         [](const QString& path) {
             WriteFile(path, {});
             return qint64{0};
         },
         false},
        {"an empty lock two days old",
         [](const QString& path) {
             WriteFile(path, {});
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite));
             file.setFileTime(QDateTime::currentDateTime().addDays(-2),
                              QFileDevice::FileModificationTime);
             return qint64{0};
         },
         false},
        {"a garbage lock",
         [](const QString& path) {
             WriteFile(path, QByteArray("\x01\xff garbage\n\0\0", 13));
             return qint64{0};
         },
         false},
        {"a lock that cannot be read",
         [](const QString& path) {
             WriteFile(path, "1\n");
             QFile::setPermissions(path, {});
             return qint64{0};
         },
         false},
        {"an empty folder in its place",
         [](const QString& path) {
             QDir().mkpath(path);
             return qint64{0};
         },
         false},
        {"a FIFO in its place",
         [](const QString& path) {
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return qint64{0};
         },
         false},
        {"the lock of a live process of another name",
         [host](const QString& path) {
             WriteFile(path, QByteArray::number(QCoreApplication::applicationPid()) +
                                 "\nqueloclock\n" + host + "\n");
             return qint64{0};
         },
         false},
        {"the lock of a live process of the same name",
         [&](const QString& path) {
             const qint64 pid = StartNamesake(QFileInfo(path).absolutePath(), program, namesake);
             EXPECT_NE(pid, 0) << "no process under the program's name";
             WriteFile(path,
                       QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host + '\n');
             return pid;
         },
         false},
        {"a folder with something in it in its place",
         [](const QString& path) {
             QDir().mkpath(path);
             WriteFile(path + QStringLiteral("/kept"), "a person's file\n");
             return qint64{0};
         },
         true},
    };
    for (const DeadLock& c : cases) {
        e2e::Program clock(program);
        const QString runtime = clock.homePath() + QStringLiteral("/run");
        QDir().mkpath(runtime);
        const QString lock = runtime + u'/' + program + QStringLiteral(".lock");
        c.make(lock);
        clock.start();
        EXPECT_TRUE(tests::waitUntil(
            [&] { return !clock.running() || !x.viewableWindowsOf(clock.pid()).empty(); }));
        EXPECT_FALSE(x.viewableWindowsOf(clock.pid()).empty())
            << "no window over " << c.what << (clock.running() ? ", running" : ", ended")
            << "; standard error: " << clock.errorOutput().constData();
        EXPECT_EQ(clock.errorOutput().contains("cannot take the lock " + lock.toUtf8()), c.saysWhy)
            << c.what << ": " << clock.errorOutput().constData();
        if (c.saysWhy) {
            EXPECT_TRUE(QFile::exists(lock + QStringLiteral("/kept"))) << c.what;
        }
        clock.stop();
        namesake.kill();
        namesake.waitForFinished(tests::kStateWaitMs);
    }
}

TEST_P(EachProgram, TheEndOfTheSessionKeepsWhatQuitKeeps) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::Program clock(name());
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(clock.pid()).empty(); }));
    const QString ini = (name() == QStringLiteral("queloclock") ? QStringLiteral("Quelo_Clock")
                                                                : QStringLiteral("Lomar_Clock"));
    ASSERT_FALSE(clock.readConfigFile(ini + u'/' + ini + QStringLiteral(".ini")).contains("FormX"));

    clock.stop(); // SIGTERM, as a session manager ends a program
    const QByteArray kept = clock.readConfigFile(ini + u'/' + ini + QStringLiteral(".ini"));
    EXPECT_TRUE(kept.contains("FormX=") && kept.contains("FormY=") && kept.contains("TopMost="))
        << kept.constData();
}

// Every line but the three keys that quitting writes.
QByteArray WithoutPlaceLines(const QByteArray& ini) {
    QByteArrayList kept;
    for (const QByteArray& line : ini.split('\n')) {
        if (!line.startsWith("FormX=") && !line.startsWith("FormY=") &&
            !line.startsWith("TopMost=")) {
            kept.append(line);
        }
    }
    return kept.join('\n');
}

TEST_P(EachProgram, TheEndOfTheSessionKeepsWhatAPersonWroteInTheSettingsFile) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    const QByteArray fixture = "; my clock\n"
                               "[Setting]\n"
                               "FormX=\" 3000\"\n"
                               "a line without an equals sign\n"
                               "weird key=\" 5\"\n"
                               "Not_A_Key_Of_Ours=1,2\n"
                               "; below: another program's\n"
                               "[Other]\n"
                               "TopMost=1\n";
    e2e::Program clock(name());
    const QString ini = (name() == QStringLiteral("queloclock") ? QStringLiteral("Quelo_Clock")
                                                                : QStringLiteral("Lomar_Clock"));
    const QString file = ini + u'/' + ini + QStringLiteral(".ini");
    clock.writeConfigFile(file, fixture);
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(clock.pid()).empty(); }));

    clock.stop(); // SIGTERM
    const QByteArray kept = clock.readConfigFile(file);
    EXPECT_EQ(WithoutPlaceLines(kept).toStdString(), WithoutPlaceLines(fixture).toStdString());
    // FormX where it stood, the two keys that were missing at the end of the group.
    EXPECT_TRUE(kept.startsWith("; my clock\n[Setting]\nFormX=")) << kept.constData();
    EXPECT_TRUE(kept.contains("Not_A_Key_Of_Ours=1,2\nFormY=")) << kept.constData();
    EXPECT_TRUE(kept.contains("\nTopMost=\" 0\"\n; below")) << kept.constData();
    EXPECT_FALSE(clock.errorOutput().contains("not saved")) << clock.errorOutput().constData();
}

TEST_P(EachProgram, AutostartEntryIsWrittenAndRemoved) {
    e2e::Program on(name());
    on.start({}, {QStringLiteral("--autostart")});
    ASSERT_EQ(on.waitForExit(), 0) << on.errorOutput().constData();
    const QString entry = QStringLiteral("autostart/") + name() + QStringLiteral(".desktop");
    const QByteArray text = on.readConfigFile(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
    const QByteArray executable = e2e::executableBeside(name()).toUtf8();
    EXPECT_TRUE(text.contains("\nExec=\"" + executable + "\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nTryExec=" + executable + '\n')) << text.constData();

    e2e::Program off(name());
    off.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), on.configHome());
    off.start({}, {QStringLiteral("--no-autostart")});
    ASSERT_EQ(off.waitForExit(), 0);
    EXPECT_FALSE(QFile::exists(on.configHome() + u'/' + entry));
}

// No window manager lists the balls, which it does not manage; it keeps the pendulum clock, with
// these states, out of its taskbar, pager and switcher.
TEST(Desktop, WindowsStayOutOfTheTaskbarAndCarryTheIcon) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::WindowManager manager;
    ASSERT_TRUE(manager.waitUntilReady()) << "openbox did not finish starting";

    for (const char* program : kPrograms) {
        e2e::Program clock(QString::fromLatin1(program));
        clock.start();
        std::vector<unsigned long> windows;
        const bool balls = clock.name() == QStringLiteral("queloclock");
        const std::size_t expected = balls ? 15 : 1;
        ASSERT_TRUE(tests::waitUntil([&] {
            windows = x.viewableWindowsOf(clock.pid());
            return windows.size() == expected;
        })) << program
            << ": windows seen: " << windows.size()
            << (clock.running() ? ", running" : ", not running");
        const auto listed = x.rootList("_NET_CLIENT_LIST");
        for (const unsigned long w : windows) {
            if (balls) {
                EXPECT_TRUE(x.overrideRedirect(w));
                EXPECT_EQ(std::count(listed.begin(), listed.end(), w), 0);
                continue;
            }
            const QStringList states = x.atomsOf(w, "_NET_WM_STATE");
            EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
                << program << ": " << states.join(u' ').toStdString();
            EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")));
            // Width, height and 16 x 16 pixels at least.
            EXPECT_GE(x.cardinalsOf(w, "_NET_WM_ICON"), 2u + 16 * 16);
        }
    }
}

// The hour ball, which opens the menu, has a pointer of its own: 32 x 32 with its hot spot at the
// arrow's tip; every other ball keeps the desktop's.
TEST(Desktop, OnlyTheHourBallHasItsOwnPointer) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::Program clock(QStringLiteral("queloclock"));
    // A time that stands still: no ball moves while the pointer visits them.
    clock.startHeld(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
                    QStringLiteral(" 03:00:20"));
    // The hand balls wait off the screen until the clock first places them.
    const QRect screen(QPoint(0, 0), x.screenSize());
    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil([&] {
        windows = x.windowsOf(clock.pid());
        return windows.size() == 15 &&
               std::all_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return screen.contains(w.geometry); });
    }));
    // The server shows a window's pointer as the pointer enters it; the clock may give its balls
    // their pointers a little after they are mapped.
    const QRect own(1, 1, 32, 32);
    int withOwnPointer = 0;
    EXPECT_TRUE(tests::waitUntil([&] {
        withOwnPointer = 0;
        for (const e2e::TopWindow& w : windows) {
            if (!e2e::pointerTo(w.geometry.center())) {
                return false;
            }
            withOwnPointer += x.pointerShape() == own ? 1 : 0;
        }
        return withOwnPointer == 1;
    })) << withOwnPointer
        << " balls with the clock's own pointer";
}

// In a Wayland session the clocks run on the compositor's XWayland by themselves.
TEST(Desktop, AWaylandSessionRunsTheClocksOnXWayland) {
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    ASSERT_FALSE(weston.isEmpty()) << "needs weston";
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess compositor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("DISPLAY"));
    compositor.setProcessEnvironment(env);
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.start(weston,
                     {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
                      QStringLiteral("--socket=clocks-test"), QStringLiteral("--idle-time=0")});
    ASSERT_TRUE(compositor.waitForStarted(tests::kStateWaitMs));
    QByteArray log;
    QString display;
    ASSERT_TRUE(tests::waitUntil([&] {
        log += compositor.readAll();
        const qsizetype at = log.indexOf("listening on display :");
        if (at < 0) {
            return false;
        }
        const QByteArray rest = log.mid(at + qsizetype(qstrlen("listening on display ")));
        display = QString::fromLatin1(rest.left(rest.indexOf('\n')).trimmed());
        return true;
    })) << "weston offered no XWayland display:\n"
        << log.constData();

    {
        // Weston ends XWayland when its last client leaves and starts it again for the next one;
        // the test's own connection keeps one XWayland for both clocks.
        const e2e::XDisplay x(display);
        ASSERT_TRUE(x.isOpen()) << "cannot open XWayland's display " << display.toStdString();
        for (const char* program : kPrograms) {
            e2e::Program clock(QString::fromLatin1(program));
            clock.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("clocks-test"));
            clock.setEnvironment(QStringLiteral("DISPLAY"), display);
            clock.start();
            EXPECT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(clock.pid()).empty(); }))
                << program << " shows no window on XWayland";
            clock.stop();
            EXPECT_TRUE(clock.errorOutput().contains("XWayland"))
                << clock.errorOutput().constData();
        }
    }
    compositor.terminate();
    compositor.waitForFinished(tests::kStateWaitMs);
}

} // namespace
