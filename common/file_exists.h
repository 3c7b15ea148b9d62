// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace common {

// True when the path names a regular file that this user may read. One trailing "/" is dropped
// first; a folder, a FIFO, a socket or a device is no file. The test never opens or blocks.
bool FileExists(QString path);

} // namespace common
