// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace lomar {

// The folder that holds Sound1.wav to Sound3.wav: the program's own folder when they are there,
// as in a build; otherwise the installed data folder that lies relative to it (relativeDataFolder,
// such as "../share/lomarclock"), when that exists.
QString AlarmSoundFolder(const QString& programFolder, const QString& relativeDataFolder);

} // namespace lomar
