// SPDX-License-Identifier: MIT
#include "tests/e2e/window_manager.h"

#include "tests/e2e/x_display.h"
#include "tests/e2e/xdotool.h"
#include "tests/support/wait.h"

#include <QFile>
#include <algorithm>
#include <csignal>
#include <optional>
#include <unistd.h>

namespace e2e {

namespace {

using namespace std::chrono_literals;

QString ReadyMark(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("ready"));
}

// i3 with its bar, without the first-start wizard of its own configuration.
constexpr const char* kI3Config = "# i3 config file (v4)\nfont pango:monospace 8\n"
                                  "focus_on_window_activation smart\n"
                                  "bar {\n  position bottom\n}\n";

// A word of a shell line, quoted.
QString Quoted(QString word) {
    return u'\'' + word.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

} // namespace

void PrintTo(const WindowManagerKind& kind, std::ostream* out) {
    *out << kind.name;
}

const std::vector<WindowManagerKind>& WindowManagerKinds() {
    const auto args = [](const char* line) {
        return QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
    };
    static const std::vector<WindowManagerKind> kinds{
        // Plasma's shell gives up when its activity manager is not running yet as it starts: the
        // bus starts that first, and answers once it runs.
        {"kde",
         args("kwin_x11 --replace"),
         true,
         {QStringLiteral(
             "dbus-send --session --print-reply --dest=org.kde.ActivityManager "
             "/ActivityManager org.freedesktop.DBus.Peer.Ping >/dev/null; plasmashell")},
         true,
         {},
         "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {"mutter", args("mutter --x11 --replace --sm-disable"), true, {}, false, {}},
        {"openbox", args("openbox --sm-disable"), false, {}, false, {}},
        {"xfce",
         args("xfwm4 --compositor=on --sm-client-disable"),
         true,
         {QStringLiteral("xfdesktop"), QStringLiteral("xfce4-panel")},
         true,
         {},
         "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {"icewm", args("icewm"), false, {}, true, {}},
        {"i3",
         {QStringLiteral("i3"), QStringLiteral("-c"), QStringLiteral("@CONFIG@")},
         false,
         {},
         false,
         {QStringLiteral("i3-msg"), QStringLiteral("workspace 2")},
         "_NET_WM_WINDOW_TYPE_DOCK",
         true},
        // Its style sets a wallpaper through a setter (feh, from the set-up); with none it says
        // so in a message window in the middle of the screen, over the clock.
        {"fluxbox", args("fluxbox"), false, {}, false, {}},
        {"gnome_flashback",
         args("metacity --replace"),
         true,
         {QStringLiteral("gnome-panel")},
         true,
         {},
         "_NET_WM_WINDOW_TYPE_DOCK"},
        {"mate",
         args("marco --replace"),
         true,
         {QStringLiteral("mate-panel"), QStringLiteral("caja -n --force-desktop")},
         true,
         {},
         "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {"lxqt",
         args("openbox --sm-disable"),
         true,
         {QStringLiteral("lxqt-panel"), QStringLiteral("pcmanfm-qt --desktop")},
         true,
         {},
         "_NET_WM_WINDOW_TYPE_DESKTOP"},
        // Its standard profile, given by name, skips the first-start wizard. Its shelf is drawn
        // by its compositor and takes no strip of the work area; it publishes no current
        // workspace, and its key for the next one switches.
        {"enlightenment",
         args("enlightenment_start -profile standard"),
         true,
         {},
         false,
         {QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("ctrl+alt+Right")},
         nullptr,
         false,
         "ACPI Error"},
        {"openbox_tint2",
         args("openbox --sm-disable"),
         false,
         {QStringLiteral("tint2")},
         true,
         {},
         "_NET_WM_WINDOW_TYPE_DOCK"},
    };
    return kinds;
}

WindowManager::WindowManager()
    : WindowManager(WindowManagerKind{"openbox",
                                      {QStringLiteral("openbox"), QStringLiteral("--sm-disable")},
                                      false,
                                      {},
                                      false,
                                      {},
                                      nullptr,
                                      false}) {}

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
        QStringList words;
        for (const QString& word : command) {
            words << Quoted(word);
        }
        QString line = words.join(u' ') + QStringLiteral(" &");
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
    if (kind_.readyWithType) {
        const QString type = QString::fromLatin1(kind_.readyWithType);
        // Some window managers list no dock among their clients: the window is looked for
        // among the top-levels and in their frames too.
        const auto shown = [&] {
            std::vector<unsigned long> windows = x.rootList("_NET_CLIENT_LIST");
            for (const unsigned long top : x.stacking()) {
                if (x.viewable(top)) {
                    const auto inside = x.childrenOf(top);
                    windows.insert(windows.end(), inside.begin(), inside.end());
                    windows.push_back(top);
                }
            }
            return std::any_of(windows.begin(), windows.end(), [&](unsigned long w) {
                return x.viewable(w) && x.atomsOf(w, "_NET_WM_WINDOW_TYPE").contains(type);
            });
        };
        if (!tests::waitUntil(shown, timeout)) {
            return false;
        }
    }
    if (!closeAcpiNotice(timeout)) {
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

bool WindowManager::closeAcpiNotice(std::chrono::milliseconds timeout) {
    if (kind_.acpiNotice == nullptr || !QFile::exists(QStringLiteral("/proc/acpi")) ||
        QFile::exists(QStringLiteral("/var/run/acpid.socket"))) {
        return true;
    }
    const XDisplay x;
    const QByteArray title(kind_.acpiNotice);
    const auto notice = [&]() -> unsigned long {
        for (const unsigned long client : x.rootList("_NET_CLIENT_LIST")) {
            if (x.bytesOf(client, "WM_NAME") == title) {
                return client;
            }
        }
        return 0;
    };
    if (!tests::waitUntil([&] { return notice() != 0; }, timeout)) {
        return false;
    }
    int polls = 0;
    return tests::waitUntil(
        [&] {
            const unsigned long shown = notice();
            if (shown != 0 && polls++ % 20 == 0) {
                x.activate(shown);
                (void)key(QStringLiteral("Return"));
            }
            return shown == 0;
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
    // Where the window manager publishes no current workspace, a window of the first one it
    // hides tells that it has switched.
    std::optional<unsigned long> marker;
    if (!x.cardinal(0, "_NET_CURRENT_DESKTOP").has_value()) {
        marker = x.showWindow(QRect(0, 0, 40, 40), "_NET_WM_WINDOW_TYPE_NORMAL");
        if (!tests::waitUntil([&] { return x.viewable(*marker); })) {
            x.closeWindow(*marker);
            return false;
        }
    }
    const auto hidden = [&] {
        return !x.viewable(*marker) ||
               x.atomsOf(*marker, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
    };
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
    if (marker) {
        const bool switched = run(command) && tests::waitUntil(hidden);
        x.closeWindow(*marker);
        return switched;
    }
    return run(command) && tests::waitUntil([&] { return shown() != before; });
}

} // namespace e2e
