// SPDX-License-Identifier: MIT
#include "tests/e2e/wayland_session.h"

#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <iostream>
#include <signal.h>

namespace e2e {

namespace {
QString SessionScript() {
    return QStringLiteral(CLOCKS_SOURCE_DIR "/tests/support/wayland_session.sh");
}

QString Tail(const QString& path, int lines = 5) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QStringList all = QString::fromLocal8Bit(file.readAll()).split(u'\n');
    return all.mid(std::max(0, static_cast<int>(all.size()) - lines)).join(u'\n');
}
} // namespace

WaylandSession::WaylandSession(QString kind) : kind_(std::move(kind)) {
    // The home exists before start(), so that a test can put files there for the session to find,
    // as the KWin desktop entry is.
    QDir().mkpath(homePath());
}

WaylandSession::~WaylandSession() {
    for (auto& process : launched_) {
        process->kill();
        process->waitForFinished(tests::kStateWaitMs);
    }
    if (script_.state() != QProcess::NotRunning) {
        script_.terminate();
        if (!script_.waitForFinished(tests::kStateWaitMs)) {
            script_.kill();
            script_.waitForFinished(tests::kStateWaitMs);
        }
    }
    if (::testing::Test::HasFailure()) {
        std::cerr << kind_.toStdString() << ": "
                  << Tail(folder_.filePath(QStringLiteral("compositor.log"))).toStdString() << '\n';
    }
}

std::optional<QString> WaylandSession::start(std::chrono::seconds limit) {
    // The session ends with the tests, however they end.
    script_.setProgram(QStringLiteral("setpriv"));
    script_.setArguments({QStringLiteral("--pdeathsig"), QStringLiteral("TERM"),
                          QStringLiteral("--"), SessionScript(), kind_, folder_.path()});
    script_.setStandardOutputFile(folder_.filePath(QStringLiteral("script.log")));
    script_.setStandardErrorFile(folder_.filePath(QStringLiteral("script.log")), QIODevice::Append);
    script_.start();
    if (!script_.waitForStarted(tests::kStateWaitMs)) {
        return QStringLiteral("the session script did not start: ") + script_.errorString();
    }
    const QString ready = folder_.filePath(QStringLiteral("session.env"));
    const QString skip = folder_.filePath(QStringLiteral("skip"));
    const bool settled = tests::waitUntil(
        [&] {
            return QFileInfo::exists(ready) || QFileInfo::exists(skip) ||
                   script_.state() == QProcess::NotRunning;
        },
        limit);
    if (QFileInfo::exists(skip)) {
        QFile reason(skip);
        reason.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(reason.readAll()).trimmed();
    }
    if (!QFileInfo::exists(ready)) {
        return QStringLiteral("the %1 session was not ready %2: %3")
            .arg(kind_,
                 settled ? QStringLiteral("when its script ended")
                         : QStringLiteral("within %1 s").arg(limit.count()),
                 Tail(folder_.filePath(QStringLiteral("script.log"))) +
                     Tail(folder_.filePath(QStringLiteral("compositor.log"))));
    }
    QFile env(ready);
    env.open(QIODevice::ReadOnly);
    for (const QByteArray& line : env.readAll().split('\n')) {
        const auto equals = line.indexOf('=');
        if (equals > 0) {
            environment_.insert(QString::fromLocal8Bit(line.left(equals)),
                                QString::fromLocal8Bit(line.mid(equals + 1)));
        }
    }
    // The tests' own X connections go to the session's XWayland.
    for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
        const QString value = environment_.value(QLatin1String(name));
        if (!value.isEmpty()) {
            qputenv(name, value.toLocal8Bit());
        }
    }
    return std::nullopt;
}

QProcessEnvironment WaylandSession::processEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tests' own platform and sound server must not leak into the session. They are removed
    // before the session's variables go in, so that values from session.env still count, and HOME
    // comes last so that nothing replaces it.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    for (const QString& name : environment_.keys()) {
        env.insert(name, environment_.value(name));
    }
    env.insert(QStringLiteral("HOME"), homePath());
    return env;
}

// Call this before each start of the program. The variables set after the loop win over the same
// names in session.env.
void WaylandSession::admit(Program& program) const {
    for (const QString& name : environment_.keys()) {
        program.setEnvironment(name, environment_.value(name));
    }
    program.setEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    // libfaketime's shared clock belongs to whoever made it; the program keeps its own.
    program.setEnvironment(QStringLiteral("FAKETIME_DISABLE_SHM"), QStringLiteral("1"));
    program.setLauncher(inSession());
    // The program's runtime folder, made here so that it is handed over with the home.
    const QString runtime = program.homePath() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // This comes last because the recursive chown reaches only what exists now; a file written to
    // the home later keeps its writer as owner until the next call.
    handOver(program.homePath());
}

void WaylandSession::handOver(const QString& path) const {
    // The owner of the run folder stands for the session's user, and its number serves as the
    // group too: 1000 gives 1000:1000. That folder is not made by the constructor, so start() has
    // to come first.
    const auto owner = QFileInfo(folder_.filePath(QStringLiteral("run"))).ownerId();
    QProcess::execute(QStringLiteral("chown"),
                      {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(owner), path});
}

void WaylandSession::launch(const QStringList& command) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(processEnvironment());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(inSession(), command);
    process->waitForStarted(tests::kStateWaitMs);
    launched_.push_back(std::move(process));
}

std::optional<QByteArray> WaylandSession::run(const QStringList& command, int timeoutMs) const {
    QProcess process;
    process.setProcessEnvironment(processEnvironment());
    process.start(inSession(), command);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(tests::kStateWaitMs);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

QImage WaylandSession::screenPicture() const {
    const QString file = folder_.filePath(QStringLiteral("home/screen.png"));
    // Without this, a picture left from an earlier call could be taken for the present screen.
    QFile::remove(file);
    if (!run({QStringLiteral("grim"), file})) {
        return {};
    }
    // An unreadable file gives a null image, and converting that gives a null one again, so
    // callers can test isNull() for either failure.
    QImage picture(file);
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace e2e
