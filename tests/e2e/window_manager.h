// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/wait.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <ostream>

namespace e2e {

// A window manager as a desktop starts it, with what it needs beside it.
struct WindowManagerKind {
    const char* name;
    QStringList command;
    // Started with a D-Bus session bus of its own.
    bool withSessionBus = false;
    // Programs started beside it, such as a panel: shell lines, each run in the background.
    QStringList companions;
    // A panel or taskbar that takes a strip of the screen: ready once the work area shrinks.
    bool withPanel = false;
    // Switches to the second workspace; wmctrl where none is given.
    QStringList secondWorkspace;
    // A client of this window type that the desktop shows once it has started (a desktop window
    // or a panel's dock), or none.
    const char* readyWithType = nullptr;
    // Tiles normal windows over the whole screen, and floats dialogs.
    bool tiling = false;
    // The title of a message it shows as it starts on a machine with ACPI but no acpid, which
    // would stand over the clocks: closed as a user closes it, with the key that presses its
    // button.
    const char* acpiNotice = nullptr;
};

// Names the window manager in test output.
void PrintTo(const WindowManagerKind& kind, std::ostream* out);

// The desktops people run, each as its users run it (its window manager with its own panel, bar
// and desktop window): KDE Plasma, Xfce, MATE, LXQt, GNOME Flashback, Enlightenment, openbox with
// tint2 and i3 with i3bar; and mutter, openbox, icewm and fluxbox on their own.
const std::vector<WindowManagerKind>& WindowManagerKinds();

// A window manager on the tests' X server, for as long as the object lives; openbox when none is
// named.
class WindowManager {
  public:
    WindowManager();
    explicit WindowManager(const WindowManagerKind& kind);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // True once it has finished starting. A window mapped while it still starts up can stay
    // unmapped for good, so clocks start only after this.
    [[nodiscard]] bool waitUntilReady(std::chrono::milliseconds timeout = tests::kStateWait);
    // What it wrote so far, to say why it did not start.
    QByteArray log();
    // Makes the second workspace the current one (adding one where there is only one); true once
    // the window manager says it has switched.
    [[nodiscard]] bool switchToSecondWorkspace();

  private:
    void start(QProcess& process, const QString& program, const QStringList& arguments);
    [[nodiscard]] bool closeAcpiNotice(std::chrono::milliseconds timeout);

    WindowManagerKind kind_;
    QTemporaryDir folder_;
    QProcess process_;
    QByteArray log_;
};

} // namespace e2e
