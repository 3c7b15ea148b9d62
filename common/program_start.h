// SPDX-License-Identifier: MIT
#pragma once

#include "platform/xcb_handles.h"

#include <QCommandLineOption>
#include <QIcon>
#include <QLockFile>
#include <QString>
#include <functional>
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

// An option with a value that asks the program for something now (queloclock's --show N): the
// instance that runs gets it, or else the one this start becomes.
struct StartRequest {
    QCommandLineOption option;
    // Why a value is refused, empty when it is taken; a refused value ends the start with status 2
    // before anything else happens.
    std::function<QString(const QString& value)> refusal;
    // Hands the value to the instance that runs; the exit status of this start.
    std::function<int(const QString& value)> handOver;
    // Whether an instance that runs answers the request's socket: how a start that cannot take
    // the lock finds it.
    std::function<bool()> instanceAnswers;
};

// The program may run: it holds the one-instance lock for as long as it lives.
struct StartGranted {
    std::unique_ptr<QLockFile> instanceLock; // none when the lock could not be written
    // The connection that found the display open, to be closed once the application has
    // connected: an X server that resets when its last client leaves would otherwise refuse the
    // application in between, and Qt aborts when it cannot connect. None off X.
    platform::XcbConnection displayProbe;
    // The value of the start request, for this instance to carry out; empty when none was given.
    QString request;
};

// What main does before its QApplication exists: answers --help, --version, --autostart and
// --no-autostart; picks X (XWayland) in a Wayland session; makes sure an X display can be
// opened; keeps the toolkit to the session bus that runs (SessionBusOnlyIfRunning); and takes
// the one-instance lock. When the lock cannot be had, a running instance is
// looked for another way (an earlier process of this executable, or the request's socket) before
// the program runs without it. Returns the exit status when the program must not run on (another
// instance runs: 0, or what handing the request to it gave; no display or a wrong option: 1; a
// refused request value: 2).
using StartResult = std::variant<StartGranted, int>;
StartResult PrepareStart(int argc, char** argv, const ProgramIdentity& id,
                         const StartRequest* request = nullptr);

// With no session bus address given, the D-Bus library would start a bus of its own for the X
// display, which outlives the program: the address becomes the session's bus at
// $XDG_RUNTIME_DIR/bus, where a session keeps it, or none at all.
void SessionBusOnlyIfRunning();

// The program's icon for its windows, in the sizes built into it; read on its first use.
QIcon ProgramIcon(const QString& name);

// The XDG autostart entry's path, <config home>/autostart/<name>.desktop, in the config home
// the settings use (platform::UserConfigHome); nothing without one.
std::optional<QString> AutostartEntryPath(const QString& name);

// The entry's text: starts the given executable at login.
QByteArray AutostartEntry(const ProgramIdentity& id, const QString& executable);

// A value of the entry format's string type: backslashes and control characters escaped, so
// that the value stays one line and reads back as the text.
QString EscapedEntryString(const QString& text);

// The Exec value for a path: quoted, with the characters the desktop entry format reserves
// escaped, so that no path can make the launcher run anything else.
QString QuotedExecArgument(const QString& path);

} // namespace common
