#pragma once

#include <QString>

namespace common {

// True when the path names a file that can be opened for reading. One trailing "/" is dropped
// first; a folder is no file.
bool FileExists(QString path);

} // namespace common
