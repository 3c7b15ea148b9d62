// SPDX-License-Identifier: MIT
#include "tests/e2e/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

void Program::start(const QString& fakeTime, const QStringList& arguments) {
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
    if (!fakeTime.isEmpty()) {
#ifdef FAKETIME_LIBRARY
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
#else
        ADD_FAILURE() << "libfaketime was not found when the tests were configured";
#endif
        env.insert(QStringLiteral("FAKETIME"), u'@' + fakeTime);
        // Timers run on the monotonic clock; only the time of day is moved.
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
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
    if (!process_.waitForStarted(5000)) {
        ADD_FAILURE() << executable_.toStdString()
                      << " did not start: " << process_.errorString().toStdString();
    }
}

int Program::waitForExit(int milliseconds) {
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(milliseconds)) {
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
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

} // namespace e2e

namespace e2e {

void Program::kill() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.kill();
    process_.waitForFinished(3000);
}

} // namespace e2e
