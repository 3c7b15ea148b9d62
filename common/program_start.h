// SPDX-License-Identifier: MIT
#pragma once

#include "platform/xcb_handles.h"

#include <QIcon>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

namespace common {

// What a clock program is called, for its options, its lock and its autostart entry.
struct ProgramIdentity {
    QString name;        // the executable's name, "queloclock"
    QString displayName; // "Quelo Clock"
    QString summary;     // one line for --help
};

// The program may run: it holds the one-instance lock for as long as it lives.
struct StartGranted {
    std::unique_ptr<QLockFile> instanceLock; // none when the lock could not be written
    // The connection that found the display open, to be closed once the application has
    // connected: an X server that resets when its last client leaves would otherwise refuse the
    // application in between, and Qt aborts when it cannot connect. None off X.
    platform::XcbConnection displayProbe;
};

// What main does before its QApplication exists: answers --help, --version, --autostart and
// --no-autostart; picks X (XWayland) in a Wayland session; makes sure an X display can be
// opened; and takes the one-instance lock. Returns the exit status when the program must not
// run on (another instance runs: 0; no display or a wrong option: 1).
using StartResult = std::variant<StartGranted, int>;
StartResult PrepareStart(int argc, char** argv, const ProgramIdentity& id);

// The program's icon for its windows, in the sizes built into it.
QIcon ProgramIcon(const QString& name);

// The XDG autostart entry's path, <config home>/autostart/<name>.desktop, in the config home
// the settings use (platform::UserConfigHome); nothing without one.
std::optional<QString> AutostartEntryPath(const QString& name);

// The entry's text: starts the given executable at login.
QByteArray AutostartEntry(const ProgramIdentity& id, const QString& executable);

// The Exec value for a path: quoted, with the characters the desktop entry format reserves
// escaped, so that no path can make the launcher run anything else.
QString QuotedExecArgument(const QString& path);

} // namespace common
