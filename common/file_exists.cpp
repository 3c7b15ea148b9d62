// SPDX-License-Identifier: MIT
#include "common/file_exists.h"

#include <QFileInfo>

namespace common {

bool FileExists(QString path) {
    if (path.endsWith(u'/')) {
        path.chop(1);
    }
    if (path.isEmpty()) {
        return false;
    }
    // Only stat, never open: opening a FIFO without a writer blocks, and a device may do worse.
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace common
