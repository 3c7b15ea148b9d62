// SPDX-License-Identifier: MIT
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/program_copy.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// These names serve as the test parameter and as the names of the executables to start.
const char* const kPrograms[] = {"queloclock", "lomarclock"};

// Each TEST_P on this fixture runs once for each program, so what is checked here has to hold for
// both clocks.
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
    // A start without the lock looks for a running process of its executable: a copy of its own
    // keeps it from meeting the clocks of tests that run at the same time.
    const e2e::ProgramCopy copy(program);
    ASSERT_TRUE(copy.ready());
    for (const DeadLock& c : cases) {
        e2e::Program clock(program, copy.folder());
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

// With no runtime folder of its user's (none named, and the one the toolkit would make in the
// temporary folder taken by another user), the lock goes in the temporary folder, which every
// user shares: another user's lock there, held, never keeps the clock from starting.
TEST_P(EachProgram, AnotherUsersLockInTheSharedTemporaryFolderNeverStopsAStart) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    constexpr uid_t kAnotherUser = 65534;
    const QString program = name();
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString takenRuntime = shared.filePath(
        QStringLiteral("runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    ASSERT_TRUE(QDir().mkdir(takenRuntime));
    ASSERT_EQ(::chown(QFile::encodeName(takenRuntime).constData(), kAnotherUser, kAnotherUser), 0);
    const QString ownLock = shared.filePath(program + QStringLiteral("-%1.lock").arg(::geteuid()));
    struct Case {
        const char* what;
        QString heldAt;
        bool saysWhy; // the start runs without the lock and says so on standard error
    } const cases[] = {
        {"under the program's name", shared.filePath(program + QStringLiteral(".lock")), false},
        {"under the name of this user's lock", ownLock, true},
    };
    // A start without the lock looks for a running process of its executable: a copy of its own
    // keeps it from meeting the clocks of tests that run at the same time.
    const e2e::ProgramCopy copy(program);
    ASSERT_TRUE(copy.ready());
    for (const Case& c : cases) {
        QLockFile held(c.heldAt);
        ASSERT_TRUE(held.tryLock(0)) << c.what;
        ASSERT_EQ(::chown(QFile::encodeName(c.heldAt).constData(), kAnotherUser, kAnotherUser), 0);
        e2e::Program clock(program, copy.folder());
        clock.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), QString());
        clock.setEnvironment(QStringLiteral("TMPDIR"), shared.path());
        clock.start();
        EXPECT_TRUE(tests::waitUntil(
            [&] { return !clock.running() || !x.viewableWindowsOf(clock.pid()).empty(); }));
        EXPECT_FALSE(x.viewableWindowsOf(clock.pid()).empty())
            << "no window with another user's lock " << c.what
            << (clock.running() ? ", running" : ", ended")
            << "; standard error: " << clock.errorOutput().constData();
        EXPECT_EQ(clock.errorOutput().contains("cannot take the lock " + ownLock.toUtf8() +
                                               ": it belongs to another user; running without it"),
                  c.saysWhy)
            << c.what << ": " << clock.errorOutput().constData();
        clock.stop();
    }
}

// A clock that runs without its lock (a folder with a person's files stands in its place) is
// still the one clock of its user: a later start finds it and leaves it alone, and queloclock's
// --show hands the hour to it instead of starting a clock of its own.
TEST_P(EachProgram, WithoutItsLockTheRunningClockIsStillFoundByLaterStarts) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    // Its own copy of the executable, which the clocks of other tests do not run.
    const e2e::ProgramCopy copy(name());
    ASSERT_TRUE(copy.ready());
    e2e::Program first(name(), copy.folder());
    const QString runtime = first.homePath() + QStringLiteral("/run");
    const QString lock = runtime + u'/' + name() + QStringLiteral(".lock");
    QDir().mkpath(lock);
    WriteFile(lock + QStringLiteral("/kept"), "a person's file\n");
    first.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(first.pid()).empty(); }));
    ASSERT_TRUE(first.errorOutput().contains("cannot take the lock"))
        << first.errorOutput().constData();

    QStringList later = {QString()};
    if (name() == QStringLiteral("queloclock")) {
        later << QStringLiteral("--show");
    }
    for (const QString& option : later) {
        e2e::Program second(name(), copy.folder());
        second.setEnvironment(QStringLiteral("HOME"), first.homePath());
        second.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), first.configHome());
        second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        second.start({},
                     option.isEmpty() ? QStringList() : QStringList{option, QStringLiteral("9")});
        EXPECT_EQ(second.waitForExit(), 0)
            << "a second clock runs beside the first, started with " << option.toStdString()
            << "; standard error: " << second.errorOutput().constData();
    }
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(QFile::exists(lock + QStringLiteral("/kept")));
}

// The pids of the running processes with one of the names that have the entry (NAME=value) in
// their environment: what was started for a program given that entry, which what it starts
// inherits.
std::vector<qint64> ProcessesWithEnvironment(const QStringList& names, const QByteArray& entry) {
    std::vector<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : entries) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) ||
            !names.contains(QString::fromLocal8Bit(comm.readAll().trimmed())) ||
            !environ.open(QIODevice::ReadOnly)) {
            continue;
        }
        if (environ.readAll().split('\0').contains(entry)) {
            found.push_back(pid.toLongLong());
        }
    }
    return found;
}

// A session with an X display but no session bus: the clock starts no bus of its own, which
// would outlive it.
TEST_P(EachProgram, WithoutASessionBusNoneIsStartedForTheClock) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::Program clock(name());
    clock.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString());
    // A mark of this clock's, which a bus started for it would carry; other tests' buses do not.
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    clock.setEnvironment(QStringLiteral("CLOCK_TEST_MARK"), mark);
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(clock.pid()).empty(); }));
    clock.stop();
    const std::vector<qint64> started =
        ProcessesWithEnvironment({QStringLiteral("dbus-launch"), QStringLiteral("dbus-daemon")},
                                 "CLOCK_TEST_MARK=" + mark.toLatin1());
    for (const qint64 pid : started) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    EXPECT_TRUE(started.empty()) << started.size() << " bus processes left running";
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

QString SettingsFileOf(const QString& program) {
    const QString app = program == QStringLiteral("queloclock") ? QStringLiteral("Quelo_Clock")
                                                                : QStringLiteral("Lomar_Clock");
    return app + u'/' + app + QStringLiteral(".ini");
}

// The faked time of day of a drag: three o'clock, clear of the full hour.
QString ThreeOClock() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 03:00:20");
}

// Drags the clock, which stands at its first place, by the given pixels and waits until it stands
// there: the ball clock by its numeral 5 from the middle of the screen, the pendulum clock by its
// dial. The place it then has in twips, or nothing when the drag did not move it.
std::optional<QPoint> DragClock(const e2e::XDisplay& x, const e2e::Program& clock, QPoint by) {
    const auto windowAt = [&](const QRect& wanted) {
        const auto windows = x.windowsOf(clock.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry == wanted; });
    };
    if (clock.name() == QStringLiteral("queloclock")) {
        const QSize screen = x.screenSize();
        const auto home = e2e::clockAt(screen.width() * 15 / 2, screen.height() * 15 / 2);
        const QRect numeral(e2e::numeralAt(home, 5), QSize(25, 25));
        if (!tests::waitUntil([&] { return windowAt(numeral); }) ||
            !e2e::dragBy(numeral.center(), by) ||
            !tests::waitUntil([&] { return windowAt(numeral.translated(by)); })) {
            return std::nullopt;
        }
        return QPoint(home.FormX, home.FormY) + by * 15;
    }
    const QSize pendulum(98, 157);
    std::optional<QRect> window;
    const bool shown = tests::waitUntil([&] {
        for (const auto& w : x.windowsOf(clock.pid())) {
            if (w.geometry.size() == pendulum) {
                window = w.geometry;
            }
        }
        return window.has_value();
    });
    if (!shown || !e2e::dragBy(window->topLeft() + QPoint(49, 49), by) ||
        !tests::waitUntil([&] { return windowAt(window->translated(by)); })) {
        return std::nullopt;
    }
    return (window->topLeft() + by) * 15;
}

// Settings files whose group or tail an edit in place does not fit: a group of carriage-return
// line ends, a quoted value ending in a backslash at the end of the file. After a drag the end of
// the session keeps the place there, and every other value as it was.
TEST_P(EachProgram, TheEndOfTheSessionKeepsADraggedPlaceInFilesThatEndOddly) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    struct Case {
        const char* what;
        QByteArray file;
        std::map<QString, QString> kept;
    };
    const Case cases[] = {
        {"a group of carriage-return line ends",
         "[Setting]\rCut4=-1\rM_Loop=\" 5\"\r[Mine]\nk=v\n",
         {{"Setting/M_Loop", " 5"}, {"Mine/k", "v"}}},
        {"a quoted value ending in a backslash at the end",
         "[Setting]\nCut4=-1\nNote=\"C:\\",
         {{"Setting/Note", "C:"}}},
    };
    for (const Case& c : cases) {
        e2e::Program clock(name());
        const QString file = SettingsFileOf(name());
        clock.writeConfigFile(file, c.file);
        clock.start(ThreeOClock());
        const std::optional<QPoint> place = DragClock(x, clock, {20, 10});
        ASSERT_TRUE(place) << c.what << ": the drag did not move the clock";

        clock.stop(); // SIGTERM
        const QString path = clock.configHome() + u'/' + file;
        const QSettings kept(path, QSettings::IniFormat);
        EXPECT_EQ(kept.value("Setting/FormX").toString().trimmed().toInt(), place->x()) << c.what;
        EXPECT_EQ(kept.value("Setting/FormY").toString().trimmed().toInt(), place->y()) << c.what;
        EXPECT_TRUE(kept.contains("Setting/TopMost")) << c.what;
        for (const auto& [key, value] : c.kept) {
            EXPECT_EQ(kept.value(key).toString(), value) << c.what << ": " << key.toStdString();
        }
        EXPECT_FALSE(clock.errorOutput().contains("not saved"))
            << c.what << ": " << clock.errorOutput().constData();
    }
}

// A FIFO where the settings file goes: the clock starts with its defaults, shows its windows and
// ends on SIGTERM, saying that it left the FIFO as it is.
TEST_P(EachProgram, AFifoInThePlaceOfTheSettingsFileHoldsNothingUp) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::Program clock(name());
    const QString path = clock.configHome() + u'/' + SettingsFileOf(name());
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    clock.start();
    EXPECT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(clock.pid()).empty(); }))
        << "no window";

    clock.stop();
    EXPECT_EQ(clock.waitForExit(), 0) << "SIGTERM did not end it";
    EXPECT_TRUE(clock.errorOutput().contains(QFile::encodeName(path) +
                                             ": not a regular file, so it was left as it is"))
        << clock.errorOutput().constData();
    struct stat status {};
    EXPECT_TRUE(::stat(QFile::encodeName(path).constData(), &status) == 0 &&
                S_ISFIFO(status.st_mode));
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
// Sets the X resource Xft.dpi, as a desktop does for its fonts, and takes it away again.
class DesktopDpi {
  public:
    explicit DesktopDpi(int dpi) {
        QProcess xrdb;
        xrdb.start(QStringLiteral("xrdb"), {QStringLiteral("-merge")});
        xrdb.write(QByteArray("Xft.dpi: ") + QByteArray::number(dpi) + '\n');
        xrdb.closeWriteChannel();
        set_ = xrdb.waitForFinished() && xrdb.exitCode() == 0;
    }
    ~DesktopDpi() { QProcess::execute(QStringLiteral("xrdb"), {QStringLiteral("-remove")}); }
    DesktopDpi(const DesktopDpi&) = delete;
    DesktopDpi& operator=(const DesktopDpi&) = delete;
    bool set() const { return set_; }

  private:
    bool set_ = false;
};

// The stored numbers are made for 15 twips to the pixel: a desktop set below 96 dpi neither
// squashes the ball clock's ring nor moves a stored place, and quitting writes the place back as
// it was read.
TEST(Desktop, ADesktopBelowNinetySixDpiKeepsTheClocksAsStored) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    DesktopDpi dpi(75);
    ASSERT_TRUE(dpi.set()) << "xrdb could not set Xft.dpi";

    e2e::Program balls(QStringLiteral("queloclock"));
    balls.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"),
                          "[Setting]\nFormX=\" 6000\"\nFormY=\" 4500\"\n");
    balls.start();
    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil([&] {
        windows = x.windowsOf(balls.pid());
        return windows.size() == 15;
    }));
    const QPoint three = e2e::numeralAt(e2e::clockAt(6000, 4500), 3);
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(),
                            [&](const e2e::TopWindow& w) { return w.geometry.topLeft() == three; }))
        << "numeral 3 is not at " << three.x() << "," << three.y();
    balls.stop();

    e2e::Program pendulum(QStringLiteral("lomarclock"));
    const QString ini = QStringLiteral("Lomar_Clock/Lomar_Clock.ini");
    pendulum.writeConfigFile(ini, "[Setting]\nFormX=\" 3000\"\nFormY=\" 1500\"\n");
    pendulum.start();
    std::vector<e2e::TopWindow> clock;
    EXPECT_TRUE(tests::waitUntil([&] {
        clock = x.windowsOf(pendulum.pid());
        return clock.size() == 1 && clock.front().geometry.topLeft() == QPoint(200, 100);
    })) << "the pendulum clock is not at 200,100";
    pendulum.stop();
    const QByteArray kept = pendulum.readConfigFile(ini);
    EXPECT_TRUE(kept.contains("FormX=\" 3000\"") && kept.contains("FormY=\" 1500\""))
        << kept.constData();
}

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
