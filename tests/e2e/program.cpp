// SPDX-License-Identifier: MIT
#include "tests/e2e/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>
#include <iostream>

namespace e2e {

QString executableBeside(const QString& name) {
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

Program::Program(const QString& name, const QString& folder)
    : executable_(folder.isEmpty() ? executableBeside(name) : folder + u'/' + name) {
    QDir().mkpath(configHome());
}

Program::~Program() {
    stop();
    // The program's own account goes with a failed test's report.
    if (::testing::Test::HasFailure()) {
        std::cerr << errorOutput().toStdString();
    }
}

bool Program::maps(const QByteArray& fileName) const {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid()));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

QByteArray Program::errorOutput() const {
    QFile log(home_.filePath(QStringLiteral("stderr.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void Program::writeConfigFile(const QString& relativePath, const QByteArray& contents) const {
    const QString path = configHome() + u'/' + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size() || !out.flush()) {
        ADD_FAILURE() << "fixture not written: " << path.toStdString() << ": "
                      << out.errorString().toStdString();
    }
}

QByteArray Program::readConfigFile(const QString& relativePath) const {
    QFile in(configHome() + u'/' + relativePath);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void Program::setEnvironment(const QString& name, const QString& value) {
    if (value.isNull()) {
        removed_.append(name);
        changes_.remove(name);
    } else {
        removed_.removeAll(name);
        changes_.insert(name, value);
    }
}

namespace {

// libfaketime as the tests use it: only the time of day moves. File times stay real, or
// fontconfig sees its caches' times move and scans every font again at each start, which costs
// from a quarter of a second to over a second; the monotonic clock stays real, so that timers
// fire while the time of day stands still.
QProcessEnvironment fakedTimeOfDay() {
    QProcessEnvironment env;
#ifdef FAKETIME_LIBRARY
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
#else
    ADD_FAILURE() << "libfaketime was not found when the tests were configured";
#endif
    env.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    return env;
}

} // namespace

void Program::start(const QString& fakeTime, const QStringList& arguments) {
    heldTime_.clear();
    heldClock_ = false;
    QProcessEnvironment faked;
    if (!fakeTime.isEmpty()) {
        faked = fakedTimeOfDay();
        // '@': the clock runs from the given time on, from the start of the program.
        faked.insert(QStringLiteral("FAKETIME"), u'@' + fakeTime);
    }
    launch(faked, arguments);
}

void Program::startHeld(const QString& fakeTime, const QStringList& arguments) {
    // A time without '@' stands still. The file is read again at every reading of the clock, so
    // that holdClockAt() and releaseClock() take effect at once.
    writeClockFile(fakeTime.toLatin1());
    heldTime_ = fakeTime;
    heldClock_ = true;
    QProcessEnvironment faked = fakedTimeOfDay();
    faked.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), clockFile());
    faked.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
    launch(faked, arguments);
}

void Program::holdClockAt(const QString& fakeTime) {
    if (!heldClock_) {
        ADD_FAILURE() << "holdClockAt() without startHeld()";
        return;
    }
    writeClockFile(fakeTime.toLatin1());
    heldTime_ = fakeTime;
}

void Program::releaseClock() {
    if (heldTime_.isEmpty()) {
        ADD_FAILURE() << "releaseClock() without startHeld()";
        return;
    }
    // libfaketime starts a '@' time from the moment it reads it.
    writeClockFile('@' + heldTime_.toLatin1());
    heldTime_.clear();
}

void Program::writeClockFile(const QByteArray& time) const {
    // Replaced whole, so that no reading sees half a time.
    QSaveFile clock(clockFile());
    if (!clock.open(QIODevice::WriteOnly) || clock.write(time) < 0 || !clock.commit()) {
        ADD_FAILURE() << "clock file not written: " << clockFile().toStdString();
    }
}

bool Program::waitForErrorLine(const QByteArray& text, std::chrono::milliseconds limit) const {
    return tests::waitUntil([&] { return errorOutput().contains(text); }, limit);
}

void Program::launch(const QProcessEnvironment& faked, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    // Its own runtime folder, so that its one-instance lock meets no other test's program.
    const QString runtime = home_.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The moments the tests wait for (see waitForErrorLine()).
    env.insert(QStringLiteral("QT_LOGGING_RULES"), name() + QStringLiteral(".info=true"));
    // Only the faking asked for here: FAKETIME, which beats a clock file, never comes from outside.
    for (const QString& name : env.keys()) {
        if (name.startsWith(QStringLiteral("FAKETIME")) || name == QStringLiteral("NO_FAKE_STAT")) {
            env.remove(name);
        }
    }
    // The programs speak their Japanese, whatever the locale of the session the tests run in,
    // unless a test asks for a language.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        env.remove(QString::fromLatin1(variable));
    }
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    for (const QString& name : faked.keys()) {
        env.insert(name, faked.value(name));
    }
    for (const QString& name : changes_.keys()) {
        env.insert(name, changes_.value(name));
    }
    for (const QString& name : removed_) {
        env.remove(name);
    }
    process_.setProcessEnvironment(env);
    process_.setStandardErrorFile(home_.filePath(QStringLiteral("stderr.log")), QIODevice::Append);
    if (arguments.isEmpty()) {
        process_.setStandardOutputFile(QProcess::nullDevice());
    } else {
        process_.setStandardOutputFile(QString());
    }
    if (launcher_.isEmpty()) {
        process_.start(executable_, arguments);
    } else {
        process_.start(launcher_, QStringList{executable_} + arguments);
    }
    if (!process_.waitForStarted(tests::kStateWaitMs)) {
        ADD_FAILURE() << executable_.toStdString()
                      << " did not start: " << process_.errorString().toStdString();
    }
}

int Program::waitForExit(std::chrono::milliseconds limit) {
    if (process_.state() != QProcess::NotRunning &&
        !process_.waitForFinished(static_cast<int>(limit.count()))) {
        return -1;
    }
    output_ += process_.readAllStandardOutput();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void Program::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    // What it keeps on the way out can take a while on a loaded machine.
    if (!process_.waitForFinished(tests::kStateWaitMs)) {
        process_.kill();
        process_.waitForFinished(tests::kStateWaitMs);
    }
}

} // namespace e2e

namespace e2e {

void Program::kill() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.kill();
    process_.waitForFinished(tests::kStateWaitMs);
}

} // namespace e2e
