// SPDX-License-Identifier: MIT
#pragma once

#include "tests/e2e/program.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <optional>

namespace e2e {

// A headless Wayland session with XWayland (tests/support/wayland_session.sh), for as long as the
// object lives: "sway", "mutter" or "kwin".
class WaylandSession {
  public:
    explicit WaylandSession(QString kind);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // The session user's home, to put files in before start().
    QString homePath() const { return folder_.path() + QStringLiteral("/home"); }
    // Starts the session and waits until it is ready; the reason it could not start on this
    // machine, or nothing once it runs.
    std::optional<QString> start(std::chrono::seconds limit = std::chrono::seconds(90));

    QString kind() const { return kind_; }
    QString display() const { return environment_.value(QStringLiteral("DISPLAY")); }
    // Makes the program run in the session: as the session's user, with its display, bus and
    // compositor.
    void admit(Program& program) const;
    // Runs a program of the session in the background until the session ends.
    void launch(const QStringList& command);
    // Runs a program of the session to its end; its standard output, or nothing when it failed.
    std::optional<QByteArray> run(const QStringList& command, int timeoutMs = 30000) const;
    // What the compositor shows on the screen (grim; only where it speaks wlroots' protocols).
    QImage screenPicture() const;
    // Gives the session's user the file or folder and everything in it.
    void handOver(const QString& path) const;

  private:
    QString inSession() const { return folder_.path() + QStringLiteral("/in-session"); }
    QProcessEnvironment processEnvironment() const;

    QString kind_;
    QTemporaryDir folder_;
    QProcess script_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> launched_;
};

} // namespace e2e
