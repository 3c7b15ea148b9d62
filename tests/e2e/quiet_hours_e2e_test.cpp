// SPDX-License-Identifier: MIT
#include "queloclock/face/ring_geometry.h"
#include "tests/e2e/clock_places.h"
#include "tests/e2e/program.h"
#include "tests/e2e/session_bus.h"
#include "tests/e2e/sink_recorder.h"
#include "tests/e2e/sound_files.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

QString today(const char* time) {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd ")) +
           QString::fromLatin1(time);
}

// How long the sink is listened to once the clock has said what its full hour does: the tone
// lasts a second and a half, and the first sound also loads the sound module. Over this span the
// stage must not show where the hour is kept quiet: the span is the subject there.
constexpr std::chrono::milliseconds kListened = 4s;

// What the screen and the sink showed around one full hour.
struct HourSeen {
    bool stage = false;
    double rms = -1;
};

// The ball clock with the chimes of 15 and 16 o'clock set to a tone, started held a second before
// 15 o'clock on the tests' X server, with its sink recorded.
class FullHour : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
        const QString wav = clock.homePath() + QStringLiteral("/bell.wav");
        ASSERT_TRUE(e2e::makeToneWav(wav, 660, 1.5));
        clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_T.pth"),
                              e2e::ChimeTableWith({3, 4}, QFile::encodeName(wav)));
    }

    void startBeforeThree(const QByteArray& ini = "[Setting]\n") {
        clock.writeConfigFile(QStringLiteral("Quelo_Clock/Quelo_Clock.ini"), ini);
        clock.startHeld(today("14:59:59"));
        ASSERT_TRUE(tests::waitUntil([&] { return e2e::faceReady(x, clock); }))
            << "the face did not come up";
    }

    // The stage covers the whole screen.
    bool stageShown() const {
        const QRect screen(QPoint(0, 0), x.screenSize());
        const auto windows = x.windowsOf(clock.pid());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.geometry == screen; });
    }

    // Lets the held hour come and says what it brought: the clock first says in a line what it
    // does, then the sink and the screen are watched for kListened, and where a stage is
    // expected, until it shows.
    HourSeen letTheHourCome(const QByteArray& expectedLine, bool stageExpected = false) {
        const auto before = clock.errorOutput().count(expectedLine);
        e2e::SinkRecorder recorder;
        if (!recorder.start()) {
            ADD_FAILURE() << "could not record the sink";
            return {};
        }
        QElapsedTimer recorded;
        recorded.start();
        clock.releaseClock();
        if (!tests::waitUntil([&] { return clock.errorOutput().count(expectedLine) > before; })) {
            ADD_FAILURE() << "the clock did not say \"" << expectedLine.constData() << "\"\n"
                          << clock.errorOutput().constData();
            return {};
        }
        const double said = static_cast<double>(recorded.elapsed()) / 1000;
        HourSeen seen;
        QElapsedTimer listened;
        listened.start();
        while (listened.elapsed() < kListened.count()) {
            seen.stage = seen.stage || stageShown();
            tests::runEventsFor(50ms);
        }
        recorder.stop();
        if (stageExpected && !seen.stage) {
            seen.stage = tests::waitUntil([&] { return stageShown(); });
        }
        seen.rms =
            recorder.rms(std::max(0.0, said - 0.5), static_cast<double>(kListened.count()) / 1000);
        return seen;
    }

    // The clock held again a second before 16 o'clock.
    void holdBeforeFour() { clock.holdClockAt(today("15:59:59")); }

    e2e::XDisplay x;
    e2e::Program clock{QStringLiteral("queloclock")};
};

constexpr double kHeard = 0.05;
constexpr double kSilent = 0.005;

// A screen locker, started on the tests' X server, and ended as its unlock does.
struct Locker {
    const char* name;
    QStringList start;
    // A command that locks once it has started; empty when the start locks.
    QStringList lock;
};

void PrintTo(const Locker& locker, std::ostream* out) {
    *out << locker.name;
}

class LockedScreen : public FullHour, public ::testing::WithParamInterface<Locker> {
  protected:
    void TearDown() override { unlock(); }

    void lock() {
        locker_.setProcessChannelMode(QProcess::ForwardedChannels);
        const Locker& kind = GetParam();
        locker_.start(kind.start.front(), kind.start.mid(1));
        ASSERT_TRUE(locker_.waitForStarted(tests::kStateWaitMs)) << kind.name << " did not start";
        if (!kind.lock.isEmpty()) {
            // Its daemon takes commands once it has set itself up.
            ASSERT_TRUE(tests::waitUntil([&] {
                return QProcess::execute(kind.lock.front(), kind.lock.mid(1)) == 0;
            })) << kind.name
                << " did not take the command";
        }
        ASSERT_TRUE(tests::waitUntil([&] { return lockerOnTop(); }))
            << "no window of " << kind.name << " over the screen";
    }

    void unlock() {
        if (locker_.state() != QProcess::NotRunning) {
            locker_.terminate();
            locker_.waitForFinished(tests::kStateWaitMs);
        }
    }

    // Over every managed window, an unmanaged one of another program covers the whole screen.
    bool lockerOnTop() const {
        const auto own = x.windowsOf(clock.pid());
        const auto stacking = x.stacking();
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
            const bool clocks =
                std::any_of(own.begin(), own.end(), [&](const auto& w) { return w.id == *it; });
            if (clocks || !x.viewable(*it)) {
                continue;
            }
            if (!x.overrideRedirect(*it)) {
                return false;
            }
            if (x.geometryOf(*it).contains(QRect(QPoint(0, 0), x.screenSize()))) {
                return true;
            }
        }
        return false;
    }

    QProcess locker_;
};

// Over a locker's window the full hour maps no stage and plays no chime, and a show asked for on
// the command line maps none either; once unlocked, the next full hour plays.
TEST_P(LockedScreen, TheFullHourAndAShowAskedForStayHiddenAndTheHourAfterUnlockPlays) {
    startBeforeThree();
    lock();
    const HourSeen locked =
        letTheHourCome("full hour kept quiet (no chime, no show): the screen is locked");
    EXPECT_FALSE(locked.stage) << "a stage over the locker";
    EXPECT_GE(locked.rms, 0);
    EXPECT_LT(locked.rms, kSilent) << "a chime over the locker";
    EXPECT_FALSE(clock.errorOutput().contains("chime started"));

    e2e::Program request(QStringLiteral("queloclock"));
    request.setEnvironment(QStringLiteral("HOME"), clock.homePath());
    request.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), clock.configHome());
    request.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), clock.homePath() + "/run");
    request.start({}, {QStringLiteral("--show"), QStringLiteral("9")});
    EXPECT_EQ(request.waitForExit(), 0) << request.errorOutput().constData();
    ASSERT_TRUE(clock.waitForErrorLine("hour 9 not shown: the screen is locked"));
    EXPECT_FALSE(stageShown());

    unlock();
    ASSERT_TRUE(tests::waitUntil([&] { return !lockerOnTop(); }));
    holdBeforeFour();
    const HourSeen unlocked = letTheHourCome("chime started: ", true);
    EXPECT_TRUE(unlocked.stage) << "no stage once unlocked";
    EXPECT_GT(unlocked.rms, kHeard) << "no chime once unlocked";
}

INSTANTIATE_TEST_SUITE_P(
    Lockers, LockedScreen,
    ::testing::Values(
        Locker{"i3lock", {QStringLiteral("i3lock"), QStringLiteral("-n")}, {}},
        // Its lock needs a user it may authenticate; its screensaver covers the screen the same.
        Locker{"xscreensaver",
               {QStringLiteral("xscreensaver"), QStringLiteral("-no-splash")},
               {QStringLiteral("xscreensaver-command"), QStringLiteral("-activate")}}),
    [](const auto& locker) { return std::string(locker.param.name); });

// A program run to its end with the environment changed; its exit status, -1 when it did not end.
int RunOnBus(const QStringList& command, const QString& busAddress) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(command.front(), command.mid(1));
    if (!process.waitForFinished(tests::kStateWaitMs)) {
        process.kill();
        process.waitForFinished(tests::kStateWaitMs);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Another program's window in front under a window manager, full screen or not: a full-screen
// one keeps the full hour's show closed and lets its chime play.
class WindowInFront : public FullHour, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowInFront, AFullScreenWindowKeepsTheShowClosedAndTheChimePlays) {
    const bool fullScreen = GetParam();
    e2e::WindowManager wm;
    ASSERT_TRUE(wm.waitUntilReady()) << wm.log().constData();
    startBeforeThree();
    QProcess xterm;
    xterm.start(QStringLiteral("xterm"),
                {QStringLiteral("-geometry"), QStringLiteral("60x10+20+20")});
    ASSERT_TRUE(xterm.waitForStarted(tests::kStateWaitMs));
    std::vector<e2e::TopWindow> windows;
    ASSERT_TRUE(tests::waitUntil([&] {
        windows = x.windowsOf(xterm.processId());
        return !windows.empty();
    })) << "xterm showed no window";
    const QString id = QStringLiteral("0x%1").arg(windows.front().id, 0, 16);
    ASSERT_EQ(QProcess::execute(QStringLiteral("wmctrl"),
                                {QStringLiteral("-i"), QStringLiteral("-a"), id}),
              0);
    if (fullScreen) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("wmctrl"),
                                    {QStringLiteral("-i"), QStringLiteral("-r"), id,
                                     QStringLiteral("-b"), QStringLiteral("add,fullscreen")}),
                  0);
        ASSERT_TRUE(tests::waitUntil([&] {
            return x.atomsOf(windows.front().id, "_NET_WM_STATE")
                .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
        })) << "xterm was not made full screen";
    }
    ASSERT_TRUE(tests::waitUntil([&] {
        const auto active = x.rootList("_NET_ACTIVE_WINDOW");
        return !active.empty() && active.front() == windows.front().id;
    })) << "xterm is not the active window";

    const HourSeen seen =
        fullScreen
            ? letTheHourCome("full hour kept quiet (chime only): a full-screen window is in front")
            : letTheHourCome("chime started: ", true);
    EXPECT_EQ(seen.stage, !fullScreen);
    EXPECT_GT(seen.rms, kHeard);
    xterm.kill();
    xterm.waitForFinished(tests::kStateWaitMs);
}

INSTANTIATE_TEST_SUITE_P(FullScreenOrNot, WindowInFront, ::testing::Bool(), [](const auto& front) {
    return std::string(front.param ? "full_screen" : "not_full_screen");
});

// Xfce's notification server in do-not-disturb, as its settings hold it: the full hour is silent
// and shows nothing; switched off again, the next one plays.
TEST_F(FullHour, XfceDoNotDisturbKeepsTheFullHourSilent) {
    e2e::SessionBus bus{clock.homePath()};
    ASSERT_FALSE(bus.address().isEmpty()) << "no session bus";
    const auto setDoNotDisturb = [&](bool on) {
        return RunOnBus({QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                         QStringLiteral("xfce4-notifyd"), QStringLiteral("-p"),
                         QStringLiteral("/do-not-disturb"), QStringLiteral("-n"),
                         QStringLiteral("-t"), QStringLiteral("bool"), QStringLiteral("-s"),
                         on ? QStringLiteral("true") : QStringLiteral("false")},
                        bus.address());
    };
    ASSERT_EQ(setDoNotDisturb(true), 0);
    // The notification server itself, started by the bus as a desktop starts it.
    ASSERT_EQ(RunOnBus({QStringLiteral("dbus-send"), QStringLiteral("--session"),
                        QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=org.freedesktop.Notifications"),
                        QStringLiteral("/org/freedesktop/Notifications"),
                        QStringLiteral("org.freedesktop.Notifications.GetServerInformation")},
                       bus.address()),
              0);
    clock.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    startBeforeThree();
    const HourSeen quiet = letTheHourCome(
        "full hour kept quiet (no chime, no show): the desktop is in do-not-disturb");
    EXPECT_FALSE(quiet.stage);
    EXPECT_GE(quiet.rms, 0);
    EXPECT_LT(quiet.rms, kSilent);

    ASSERT_EQ(setDoNotDisturb(false), 0);
    holdBeforeFour();
    const HourSeen plays = letTheHourCome("chime started: ", true);
    EXPECT_TRUE(plays.stage);
    EXPECT_GT(plays.rms, kHeard);
}

// Takes every call and never answers.
class SilentObject final : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        message.setDelayedReply(true);
        ++calls;
        return true;
    }
    int calls = 0;
};

// Every service the clock asks is there and never answers: the full hour plays all the same.
TEST_F(FullHour, ServicesThatNeverAnswerLeaveTheFullHourToPlay) {
    e2e::SessionBus bus{clock.homePath()};
    ASSERT_FALSE(bus.address().isEmpty()) << "no session bus";
    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("silent services"));
    ASSERT_TRUE(connection.isConnected());
    SilentObject silent;
    ASSERT_TRUE(
        connection.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    for (const char* name :
         {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver", "org.freedesktop.Notifications",
          "org.freedesktop.portal.Desktop", "org.xfce.Xfconf"}) {
        ASSERT_TRUE(connection.registerService(QString::fromLatin1(name))) << name;
    }
    clock.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    startBeforeThree();
    ASSERT_TRUE(tests::waitUntil([&] { return silent.calls >= 5; }))
        << "the clock did not ask: " << silent.calls;
    const HourSeen seen = letTheHourCome("chime started: ", true);
    EXPECT_TRUE(seen.stage);
    EXPECT_GT(seen.rms, kHeard);
    EXPECT_FALSE(clock.errorOutput().contains("kept quiet"));
    QDBusConnection::disconnectFromBus(QStringLiteral("silent services"));
}

// Quiet hours switched on in the window that the clock's menu opens, for the span stored: kept in
// a group of their own beside the clock's settings, and the full hour within them is silent and
// shows nothing; the hour after them plays.
TEST_F(FullHour, QuietHoursSetInTheClocksWindowKeepTheFullHourSilent) {
    e2e::WindowManager wm;
    ASSERT_TRUE(wm.waitUntilReady()) << wm.log().constData();
    const quelo::ClockSettings s = e2e::clockAt(7680, 5760);
    startBeforeThree(
        "[Setting]\nFormX=\" 7680\"\nFormY=\" 5760\"\n[Quiet]\nQuietFrom=15\nQuietTo=16\n");
    // The hour ball at 14:59:59, a hair short of three o'clock.
    const QPoint hourBall =
        e2e::pixelsOf(quelo::BallTopLeftTwips(
            s,
            quelo::PolarOffset(quelo::HandAnglesAt(14, 59, 59).hour,
                               static_cast<double>(quelo::HandRadiiOf(s, 15, 15).hour)),
            375, 375)) +
        QPoint(12, 12);
    const std::size_t before = x.windowsOf(clock.pid()).size();
    ASSERT_TRUE(e2e::click(hourBall, 3));
    ASSERT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() > before; }))
        << "the menu did not open";
    ASSERT_TRUE(e2e::xdotool({QStringLiteral("key"), QStringLiteral("q")}));
    // The window, by its title, takes the keys once the keyboard's focus is in it.
    const QByteArray title = QStringLiteral("静かにする時").toUtf8();
    ASSERT_TRUE(tests::waitUntil([&] {
        const unsigned long focus = x.topLevelOf(x.focus());
        const auto windows = x.windowsOf(clock.pid());
        return std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
            return x.topLevelOf(w.id) == focus && x.bytesOf(w.id, "_NET_WM_NAME") == title;
        });
    })) << "the quiet settings window did not open";
    // From the first box to the quiet hours' one, on, and OK.
    for (const char* key : {"Tab", "Tab", "Tab", "space", "Return"}) {
        ASSERT_TRUE(e2e::xdotool({QStringLiteral("key"), QString::fromLatin1(key)})) << key;
    }
    const QString ini = QStringLiteral("Quelo_Clock/Quelo_Clock.ini");
    ASSERT_TRUE(tests::waitUntil([&] { return clock.readConfigFile(ini).contains("QuietHours"); }))
        << "nothing kept";
    const QByteArray kept = clock.readConfigFile(ini);
    EXPECT_TRUE(kept.startsWith("[Setting]\nFormX=\" 7680\"\nFormY=\" 5760\"\n"))
        << kept.constData();
    EXPECT_TRUE(kept.contains("QuietHours=-1\n")) << kept.constData();
    EXPECT_TRUE(kept.contains("QuietFrom=\" 15\"\n")) << kept.constData();
    EXPECT_TRUE(kept.contains("QuietTo=\" 16\"\n")) << kept.constData();

    const HourSeen quiet =
        letTheHourCome("full hour kept quiet (no chime, no show): it is within the quiet hours");
    EXPECT_FALSE(quiet.stage);
    EXPECT_GE(quiet.rms, 0);
    EXPECT_LT(quiet.rms, kSilent);
    holdBeforeFour();
    const HourSeen plays = letTheHourCome("chime started: ", true);
    EXPECT_TRUE(plays.stage);
    EXPECT_GT(plays.rms, kHeard);
}

} // namespace
