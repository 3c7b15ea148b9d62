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

Program::Program(QString name) : executable_(executableBeside(name)) {
    QDir().mkpath(configHome());
}

Program::~Program() {
    stop();
    // The program's own account goes with a failed test's report.
    if (::testing::Test::HasFailure()) {
        std::cerr << errorOutput().toStdString();
    }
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

void Program::start(const QString& fakeTime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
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
    process_.setProcessEnvironment(env);
    process_.setStandardErrorFile(home_.filePath(QStringLiteral("stderr.log")), QIODevice::Append);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(executable_, {});
    if (!process_.waitForStarted(5000)) {
        ADD_FAILURE() << executable_.toStdString()
                      << " did not start: " << process_.errorString().toStdString();
    }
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
