// SPDX-License-Identifier: MIT
#include "queloclock/chime_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quelo {

// Finds the chime folder by trying the one beside the program before the installed one, so that a
// build uses its own chimes even where the clock is installed.
QString ShippedChimeFolder(const QString& programFolder, const QString& relativeDataFolder) {
    const QString beside = programFolder + QStringLiteral("/chimes");
    if (QFileInfo(beside).isDir()) {
        return beside;
    }
    // cleanPath resolves the "..": /usr/bin with ../share/queloclock/chimes becomes
    // /usr/share/queloclock/chimes.
    const QString installed = QDir::cleanPath(programFolder + u'/' + relativeDataFolder);
    return QFileInfo(installed).isDir() ? installed : QString();
}

QString ShippedChimeFolder() {
    return ShippedChimeFolder(QCoreApplication::applicationDirPath(),
                              QStringLiteral(QUELO_INSTALLED_CHIMES));
}

} // namespace quelo
