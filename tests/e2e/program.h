// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

namespace e2e {

// One of the real executables, run with a home of its own on the tests' X and sound servers.
// A faked time of day moves only the time of day: file times and the monotonic clock, which the
// timers run on, stay real.
class Program {
  public:
    // name: "queloclock" or "lomarclock", found in the folder of the test executable or in the
    // given one.
    explicit Program(const QString& name, const QString& folder = QString());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QString name() const { return QFileInfo(executable_).fileName(); }
    QString configHome() const { return home_.path() + QStringLiteral("/.config"); }
    QString homePath() const { return home_.path(); }
    // Writes a file under the config home, making its folders; a test failure when it cannot.
    void writeConfigFile(const QString& relativePath, const QByteArray& contents) const;
    QByteArray readConfigFile(const QString& relativePath) const;

    // What the program's environment changes from the tests' own: set, or removed when the
    // value is null.
    void setEnvironment(const QString& name, const QString& value);
    // Runs the program through the launcher (a program that runs its arguments), say as another
    // user.
    void setLauncher(const QString& launcher) { launcher_ = launcher; }

    // Starts at a faked time of day (libfaketime, "YYYY-MM-DD HH:MM:SS") that runs on from the
    // start, or at the real time when it is empty, with the given arguments; a test failure when
    // the program does not start.
    void start(const QString& fakeTime = QString(), const QStringList& arguments = {});
    // Starts at a faked time of day that stands still until releaseClock(), however long the
    // start takes. For a test about a moment of the day: start safely before the moment, wait
    // until the program is ready (its windows mapped, its first tick done), then release.
    void startHeld(const QString& fakeTime, const QStringList& arguments = {});
    // Moves the clock of a program started held to another time, where it stands still again
    // (after a releaseClock() too): the program's next reading sees that time however busy the
    // machine is.
    void holdClockAt(const QString& fakeTime);
    // Lets the held clock run on from the time it holds, from now.
    void releaseClock();
    // Waits up to the limit for a line on standard error that contains the text. The programs log
    // at info level here: queloclock each full hour's chime ("chime started: <path>", "no chime
    // at the full hour: <hour>"), lomarclock each alarm ("alarm started: <path>").
    [[nodiscard]] bool waitForErrorLine(const QByteArray& text,
                                        std::chrono::milliseconds limit = tests::kStateWait) const;
    // Waits for the program to end by itself; its exit status, or -1 if it is still running.
    int waitForExit(std::chrono::milliseconds limit = tests::kStateWait);
    // What it wrote to its standard output, once it has ended.
    QByteArray output() const { return output_; }
    long pid() const { return static_cast<long>(process_.processId()); }
    bool running() const { return process_.state() == QProcess::Running; }
    // Whether the running program has a file mapped whose name contains the given text.
    bool maps(const QByteArray& fileName) const;
    // Ends it as a session manager does (SIGTERM), or, when that does not end it, with SIGKILL.
    void stop();
    // Ends it without a chance to keep anything (SIGKILL).
    void kill();
    // What the program wrote on standard error so far.
    QByteArray errorOutput() const;

  private:
    void launch(const QProcessEnvironment& faked, const QStringList& arguments);
    QString clockFile() const { return home_.filePath(QStringLiteral("faketime")); }
    void writeClockFile(const QByteArray& time) const;

    QString executable_;
    QString launcher_;
    QTemporaryDir home_;
    QProcess process_;
    QProcessEnvironment changes_;
    QStringList removed_;
    QByteArray output_;
    QString heldTime_;
    bool heldClock_ = false;
};

QString executableBeside(const QString& name);

} // namespace e2e
