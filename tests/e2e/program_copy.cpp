// SPDX-License-Identifier: MIT
#include "tests/e2e/program_copy.h"

#include "tests/e2e/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace e2e {

namespace {

// The built sound module, below the build's library folder.
QString BuiltSoundModule() {
    QDirIterator found(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"),
                       {QStringLiteral("libdeskclocks_sound.so")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return found.hasNext() ? found.next() : QString();
}

} // namespace

// The member order matters: dir_ is declared before bin_, so the temporary folder exists when bin_
// takes its path.
ProgramCopy::ProgramCopy(const QString& name) : bin_(dir_.filePath(QStringLiteral("bin"))) {
    const QString module = BuiltSoundModule();
    if (module.isEmpty() || !QDir().mkpath(bin_) ||
        !QFile::copy(executableBeside(name), filePath(name))) {
        // ready_ stays false, so a caller learns of the failure only by asking ready().
        return;
    }
    // The module keeps its place relative to the program: "../lib/a/x.so" seen from the tests'
    // folder becomes "lib/a/x.so" in dir_, because bin_ lies one level below it.
    const QString fromBin = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(module);
    const QString linked = QDir::cleanPath(bin_ + u'/' + fromBin);
    ready_ = QDir().mkpath(QFileInfo(linked).absolutePath()) && QFile::link(module, linked);
}

} // namespace e2e
