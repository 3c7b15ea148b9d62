#include "common/file_exists.h"

#include <QFile>
#include <QFileInfo>

namespace common {

bool FileExists(QString path) {
    if (path.endsWith(u'/')) {
        path.chop(1);
    }
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

} // namespace common
