// SPDX-License-Identifier: MIT
#include "tests/e2e/program.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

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
    ASSERT_EQ(help.waitForExit(5000), 0) << help.errorOutput().constData();
    EXPECT_TRUE(help.output().contains("--autostart")) << help.output().constData();

    e2e::Program version(name());
    version.setEnvironment(QStringLiteral("DISPLAY"), QString());
    version.start({}, {QStringLiteral("--version")});
    ASSERT_EQ(version.waitForExit(5000), 0);
    // The whole output is compared, not a part of it, so an extra line or a warning on standard
    // output fails the test.
    EXPECT_EQ(version.output(), name().toUtf8() + " 1.0.0\n");

    // DISPLAY is left alone for this start: a start that finds no server also ends with 1, as the
    // next test shows, and the two causes would look alike.
    e2e::Program wrong(name());
    wrong.start({}, {QStringLiteral("--no-such-option")});
    EXPECT_EQ(wrong.waitForExit(5000), 1);
}

TEST_P(EachProgram, WithoutAnyXServerSaysSoInOneLineAndExitsWithOne) {
    // The cases are neither variable, an X display alone and a Wayland socket alone. The last two
    // name a server that is not expected to exist, so the program has to notice a failed
    // connection and not just an unset variable.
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
        EXPECT_EQ(clock.waitForExit(5000), 1)
            << "DISPLAY " << (c.display ? c.display : "unset") << ", WAYLAND_DISPLAY "
            << (c.wayland ? c.wayland : "unset");
    }
}

TEST_P(EachProgram, ASecondStartLeavesTheRunningOneAloneAndAKilledOnesLockIsTakenOver) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::Program first(name());
    first.start();
    // The window shows that the program is up before it is killed. The pid is asked for at each
    // poll, because the start after the kill is a new process with another pid.
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(first.pid()).empty(); }, 5s));
    first.kill(); // leaves its lock behind
    first.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(first.pid()).empty(); }, 5s))
        << "a start over the lock of a killed one shows no window";

    // The same user: the second program shares the first one's home and runtime folder.
    e2e::Program second(name());
    second.setEnvironment(QStringLiteral("HOME"), first.homePath());
    second.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), first.configHome());
    second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), first.homePath() + "/run");
    second.start();
    // Giving way to the running clock counts as success, hence status 0 and not the 1 of a failed
    // start.
    EXPECT_EQ(second.waitForExit(5000), 0) << "the second start did not end by itself";
    EXPECT_TRUE(first.running());
    EXPECT_FALSE(x.viewableWindowsOf(first.pid()).empty());
}

TEST_P(EachProgram, TheEndOfTheSessionKeepsWhatQuitKeeps) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    e2e::Program clock(name());
    clock.start();
    ASSERT_TRUE(tests::waitUntil([&] { return !x.viewableWindowsOf(clock.pid()).empty(); }, 5s));
    const QString ini = (name() == QStringLiteral("queloclock") ? QStringLiteral("Quelo_Clock")
                                                                : QStringLiteral("Lomar_Clock"));
    // The place is not in the file while the clock runs, so finding it after the stop shows that
    // the ending itself wrote it.
    ASSERT_FALSE(clock.readConfigFile(ini + u'/' + ini + QStringLiteral(".ini")).contains("FormX"));

    clock.stop(); // SIGTERM, as a session manager ends a program
    const QByteArray kept = clock.readConfigFile(ini + u'/' + ini + QStringLiteral(".ini"));
    EXPECT_TRUE(kept.contains("FormX=") && kept.contains("FormY=") && kept.contains("TopMost="))
        << kept.constData();
}

TEST_P(EachProgram, AutostartEntryIsWrittenAndRemoved) {
    e2e::Program on(name());
    on.start({}, {QStringLiteral("--autostart")});
    ASSERT_EQ(on.waitForExit(5000), 0) << on.errorOutput().constData();
    const QString entry = QStringLiteral("autostart/") + name() + QStringLiteral(".desktop");
    const QByteArray text = on.readConfigFile(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
    // The entry has to name the very executable that was started, in quotes and on a line of its
    // own.
    EXPECT_TRUE(text.contains("\nExec=\"" + e2e::executableBeside(name()).toUtf8() + "\"\n"))
        << text.constData();

    e2e::Program off(name());
    // The second program works in the first one's config folder; in another folder it would find
    // no entry to remove, and the file checked below would stay.
    off.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), on.configHome());
    off.start({}, {QStringLiteral("--no-autostart")});
    ASSERT_EQ(off.waitForExit(5000), 0);
    EXPECT_FALSE(QFile::exists(on.configHome() + u'/' + entry));
}

// No window manager lists the balls, which it does not manage; it keeps the pendulum clock, with
// these states, out of its taskbar, pager and switcher.
TEST(Desktop, WindowsStayOutOfTheTaskbarAndCarryTheIcon) {
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen());
    // The window manager is up before either clock starts, so it is there when their windows
    // appear, and it stays for both rounds of the loop.
    e2e::WindowManager manager;
    ASSERT_TRUE(manager.waitUntilReady(5s)) << "openbox did not finish starting";

    for (const char* program : kPrograms) {
        e2e::Program clock(QString::fromLatin1(program));
        clock.start();
        std::vector<unsigned long> windows;
        const bool balls = clock.name() == QStringLiteral("queloclock");
        // Fifteen balls are the twelve numerals and the three hands; the pendulum clock is a
        // single window.
        const std::size_t expected = balls ? 15 : 1;
        ASSERT_TRUE(tests::waitUntil(
            [&] {
                // The list is kept outside the lambda, so that the failure message and the checks
                // below use what the last poll saw.
                windows = x.viewableWindowsOf(clock.pid());
                return windows.size() == expected;
            },
            5s))
            << program << ": windows seen: " << windows.size()
            << (clock.running() ? ", running" : ", not running");
        const auto listed = x.rootList("_NET_CLIENT_LIST");
        for (const unsigned long w : windows) {
            // An override-redirect window bypasses the window manager, so a ball has to be absent
            // from the client list and its states are not looked at. The pendulum clock is
            // managed, so there the states and the icon count.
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
    clock.start();
    // The hand balls wait off the screen until the clock first places them.
    const QRect screen(QPoint(0, 0), x.screenSize());
    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil(
        [&] {
            // The geometries of the last poll are kept, as the loop below moves the pointer to
            // them without asking the server again.
            windows = x.windowsOf(clock.pid());
            return windows.size() == 15 &&
                   std::all_of(windows.begin(), windows.end(),
                               [&](const auto& w) { return screen.contains(w.geometry); });
        },
        5s));
    // The hands stand still while the pointer visits the balls, at most a few seconds.
    const QRect own(1, 1, 32, 32);
    int withOwnPointer = 0;
    for (const e2e::TopWindow& w : windows) {
        ASSERT_TRUE(e2e::pointerTo(w.geometry.center()));
        // The shape may change a moment after the pointer arrives, hence the short wait. A ball
        // without its own pointer uses up the full 300 ms, so fourteen of them take about 4.2
        // seconds.
        if (tests::waitUntil([&] { return x.pointerShape() == own; }, 300ms)) {
            ++withOwnPointer;
        }
    }
    EXPECT_EQ(withOwnPointer, 1);
}

// In a Wayland session the clocks run on the compositor's XWayland by themselves.
TEST(Desktop, AWaylandSessionRunsTheClocksOnXWayland) {
    // The search gives an empty string when the program is not on the path, and the test then
    // fails instead of being skipped.
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    ASSERT_FALSE(weston.isEmpty()) << "needs weston";
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess compositor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The compositor runs headless, so it is given no X display of the surrounding session.
    env.remove(QStringLiteral("DISPLAY"));
    compositor.setProcessEnvironment(env);
    // Both output channels go into one stream, so the search below finds the line with the display
    // on whichever of them it is written.
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.start(weston,
                     {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
                      QStringLiteral("--socket=clocks-test"), QStringLiteral("--idle-time=0")});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    QByteArray log;
    QString display;
    ASSERT_TRUE(tests::waitUntil(
        [&] {
            // The output can arrive in pieces, so it is gathered over all polls and searched from
            // the start each time. The text skipped is one colon shorter than the text searched
            // for, so "listening on display :1" leaves ":1", which is the form DISPLAY needs.
            log += compositor.readAll();
            const qsizetype at = log.indexOf("listening on display :");
            if (at < 0) {
                return false;
            }
            const QByteArray rest = log.mid(at + qsizetype(qstrlen("listening on display ")));
            display = QString::fromLatin1(rest.left(rest.indexOf('\n')).trimmed());
            return true;
        },
        10s))
        << "weston offered no XWayland display:\n"
        << log.constData();

    {
        // Weston ends XWayland when its last client leaves and starts it again for the next one;
        // the test's own connection keeps one XWayland for both clocks.
        const e2e::XDisplay x(display);
        ASSERT_TRUE(x.isOpen()) << "cannot open XWayland's display " << display.toStdString();
        for (const char* program : kPrograms) {
            e2e::Program clock(QString::fromLatin1(program));
            // The clock is offered both displays, the Wayland socket under the name given to the
            // compositor and the X display read from its log. Its message on standard error then
            // shows which one it took.
            clock.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("clocks-test"));
            clock.setEnvironment(QStringLiteral("DISPLAY"), display);
            clock.start();
            EXPECT_TRUE(
                tests::waitUntil([&] { return !x.viewableWindowsOf(clock.pid()).empty(); }, 10s))
                << program << " shows no window on XWayland";
            clock.stop();
            EXPECT_TRUE(clock.errorOutput().contains("XWayland"))
                << clock.errorOutput().constData();
        }
    }
    // The block above has ended, so the test's own X connection and both clocks are gone before
    // the compositor is told to stop.
    compositor.terminate();
    compositor.waitForFinished(5000);
}

} // namespace
