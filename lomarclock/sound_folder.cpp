// SPDX-License-Identifier: MIT
#include "lomarclock/sound_folder.h"

#include <QDir>
#include <QFileInfo>

namespace lomar {

// Only Sound1.wav is looked for, and the program's folder comes first; it is also the answer when
// the installed folder does not exist.
QString AlarmSoundFolder(const QString& programFolder, const QString& relativeDataFolder) {
    if (QFileInfo(programFolder + QStringLiteral("/Sound1.wav")).isFile()) {
        return programFolder;
    }
    const QString installed = QDir::cleanPath(programFolder + u'/' + relativeDataFolder);
    return QFileInfo(installed).isDir() ? installed : programFolder;
}

} // namespace lomar
