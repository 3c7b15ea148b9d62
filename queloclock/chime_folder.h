// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace quelo {

// The folder of the hour chimes shipped with the clock: "chimes" in the program's own folder
// when it is there, as in a build; otherwise the installed data folder that lies relative to it
// (relativeDataFolder, such as "../share/queloclock/chimes"), when that exists; else empty.
QString ShippedChimeFolder(const QString& programFolder, const QString& relativeDataFolder);

// The same for this program, where the build installs the chimes.
QString ShippedChimeFolder();

} // namespace quelo
