// SPDX-License-Identifier: MIT
#include "tests/e2e/window_manager.h"

#include "tests/e2e/x_display.h"
#include "tests/support/wait.h"

#include <QFile>
#include <csignal>
#include <unistd.h>

namespace e2e {

namespace {

using namespace std::chrono_literals;

QString ReadyMark(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("ready"));
}

// i3 without a bar or the first-start wizard of its own configuration.
constexpr const char* kI3Config = "font pango:monospace 8\nfocus_on_window_activation smart\n";

} // namespace

void PrintTo(const WindowManagerKind& kind, std::ostream* out) {
    *out << kind.name;
}

const std::vector<WindowManagerKind>& WindowManagerKinds() {
    static const std::vector<WindowManagerKind> kinds{
        {"kwin_x11",
         {QStringLiteral("kwin_x11"), QStringLiteral("--replace")},
         true,
         {},
         false,
         {}},
        {"mutter",
         {QStringLiteral("mutter"), QStringLiteral("--x11"), QStringLiteral("--replace"),
          QStringLiteral("--sm-disable")},
         true,
         {},
         false,
         {}},
        {"openbox",
         {QStringLiteral("openbox"), QStringLiteral("--sm-disable")},
         false,
         {},
         false,
         {}},
        {"xfwm4",
         {QStringLiteral("xfwm4"), QStringLiteral("--sm-client-disable")},
         true,
         {QStringLiteral("xfce4-panel")},
         true,
         {}},
        {"icewm", {QStringLiteral("icewm")}, false, {}, true, {}},
        {"i3",
         {QStringLiteral("i3"), QStringLiteral("-c"), QStringLiteral("@CONFIG@")},
         false,
         {},
         false,
         {QStringLiteral("i3-msg"), QStringLiteral("workspace 2")}},
        // Its style sets a wallpaper through a setter (feh, from the set-up); with none it says
        // so in a message window in the middle of the screen, over the clock.
        {"fluxbox", {QStringLiteral("fluxbox")}, false, {}, false, {}},
        {"metacity",
         {QStringLiteral("metacity"), QStringLiteral("--replace")},
         true,
         {},
         false,
         {}},
    };
    return kinds;
}

WindowManager::WindowManager()
    : WindowManager(WindowManagerKind{"openbox",
                                      {QStringLiteral("openbox"), QStringLiteral("--sm-disable")},
                                      false,
                                      {},
                                      false,
                                      {}}) {}

WindowManager::WindowManager(const WindowManagerKind& kind) : kind_(kind) {
    QStringList command = kind.command;
    if (command.front() == QStringLiteral("openbox")) {
        // openbox runs its start-up command once it manages the screen and handles requests.
        command << QStringLiteral("--startup") << QStringLiteral("touch ") + ReadyMark(folder_);
    }
    const QString i3Config = folder_.filePath(QStringLiteral("i3.config"));
    command.replaceInStrings(QStringLiteral("@CONFIG@"), i3Config);
    QFile config(i3Config);
    if (config.open(QIODevice::WriteOnly)) {
        config.write(kI3Config);
    }
    if (!kind.companions.isEmpty()) {
        // One shell for the window manager and what runs beside it, so that they share the bus.
        QString line = command.join(u' ') + QStringLiteral(" &");
        for (const QString& companion : kind.companions) {
            line += u' ' + companion + QStringLiteral(" &");
        }
        command = {QStringLiteral("sh"), QStringLiteral("-c"), line + QStringLiteral(" wait")};
    }
    if (kind.withSessionBus) {
        command.prepend(QStringLiteral("--"));
        command.prepend(QStringLiteral("dbus-run-session"));
    }
    start(process_, command.front(), command.mid(1));
}

void WindowManager::start(QProcess& process, const QString& program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder_.filePath(QStringLiteral("cache")));
    // The desktops' own Qt programs run on the tests' X server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own: the bus, the panel and what they start end with it.
    process.setChildProcessModifier([] { setsid(); });
    process.start(program, arguments);
}

WindowManager::~WindowManager() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    // The whole group: the bus, the panel and what they started. The next window manager on
    // this server starts only once this one has let go of the screen.
    const auto group = static_cast<pid_t>(process_.processId());
    const XDisplay x;
    const auto gone = [&] { return !x.isOpen() || !x.windowManagerName().has_value(); };
    ::kill(-group, SIGTERM);
    if (!process_.waitForFinished(tests::kStateWaitMs) || !tests::waitUntil(gone)) {
        ::kill(-group, SIGKILL);
        process_.waitForFinished(tests::kStateWaitMs);
        (void)tests::waitUntil(gone);
    }
}

QByteArray WindowManager::log() {
    log_ += process_.readAll();
    return log_;
}

bool WindowManager::waitUntilReady(std::chrono::milliseconds timeout) {
    if (!folder_.isValid() || !process_.waitForStarted(static_cast<int>(timeout.count()))) {
        return false;
    }
    const XDisplay x;
    const auto managing = [&] {
        if (process_.state() != QProcess::Running) {
            return false;
        }
        if (kind_.command.front() == QStringLiteral("openbox")) {
            return QFile::exists(ReadyMark(folder_));
        }
        return x.isOpen() && x.windowManagerName().has_value();
    };
    if (!tests::waitUntil(managing, timeout)) {
        return false;
    }
    if (!kind_.withPanel) {
        return true;
    }
    const QRect screen(QPoint(0, 0), x.screenSize());
    return tests::waitUntil(
        [&] {
            const QRect area = x.workArea();
            return area.isValid() && area != screen;
        },
        timeout);
}

bool WindowManager::switchToSecondWorkspace() {
    const XDisplay x;
    const auto run = [](const QStringList& command) {
        QProcess process;
        process.start(command.front(), command.mid(1));
        return process.waitForFinished(tests::kStateWaitMs) && process.exitCode() == 0;
    };
    // Which workspace is shown, by number and by name: some window managers number them afresh
    // as they come and go.
    const auto shown = [&] {
        return QByteArray::number(x.cardinal(0, "_NET_CURRENT_DESKTOP").value_or(-1)) + ' ' +
               x.bytesOf(0, "_NET_DESKTOP_NAMES");
    };
    const QByteArray before = shown();
    QStringList command = kind_.secondWorkspace;
    if (command.isEmpty()) {
        if (x.cardinal(0, "_NET_NUMBER_OF_DESKTOPS").value_or(0) < 2 &&
            (!run({QStringLiteral("wmctrl"), QStringLiteral("-n"), QStringLiteral("2")}) ||
             !tests::waitUntil(
                 [&] { return x.cardinal(0, "_NET_NUMBER_OF_DESKTOPS").value_or(0) >= 2; }))) {
            return false;
        }
        command = {QStringLiteral("wmctrl"), QStringLiteral("-s"), QStringLiteral("1")};
    }
    return run(command) && tests::waitUntil([&] { return shown() != before; });
}

} // namespace e2e
