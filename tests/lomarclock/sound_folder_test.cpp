// SPDX-License-Identifier: MIT
#include "lomarclock/sound_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks AlarmSoundFolder on a temporary tree: with no Sound1.wav it answers the program's folder,
// with one only in the data folder that one, and with both the program's folder again. The steps
// build on each other, so their order matters.
void touch(const QString& path) {
    // Drops the last path part, the file name.
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(AlarmSoundFolder, BesideTheProgramFirstThenTheInstalledDataFolder) {
    QTemporaryDir root;
    const QString bin = root.path() + QStringLiteral("/usr/bin");
    const QString data = root.path() + QStringLiteral("/usr/share/lomarclock");
    const QString relative = QStringLiteral("../share/lomarclock");
    QDir().mkpath(bin);
    EXPECT_EQ(lomar::AlarmSoundFolder(bin, relative), bin) << "neither: the program's folder";

    touch(data + QStringLiteral("/Sound1.wav"));
    EXPECT_EQ(lomar::AlarmSoundFolder(bin, relative), data);

    touch(bin + QStringLiteral("/Sound1.wav"));
    EXPECT_EQ(lomar::AlarmSoundFolder(bin, relative), bin);
}

} // namespace
