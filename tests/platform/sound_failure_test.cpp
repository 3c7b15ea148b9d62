// SPDX-License-Identifier: MIT
#include "platform/sound_player.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using Failure = std::pair<QString, QString>;

// Files that cannot be played are reported at once, with their path, and nothing plays.
TEST(QtSoundPlayer, ReportsWhatItCannotPlay) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath(QStringLiteral("gone.wav"));

    std::vector<Failure> failures;
    platform::QtSoundPlayer player(
        [&](const QString& path, const QString& reason) { failures.emplace_back(path, reason); });
    player.playOnce(missing);
    player.playLooping(fifo);
    player.playOnce(dir.path());
    player.stop();

    const QString reason = QStringLiteral("missing or not a regular file");
    EXPECT_EQ(failures,
              (std::vector<Failure>{{missing, reason}, {fifo, reason}, {dir.path(), reason}}));
}

// A file that is no WAV is found out while loading, after the call.
TEST(QtSoundPlayer, ReportsAFileThatIsNoWav) {
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.wav"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no sound");
    file.close();

    std::vector<Failure> failures;
    platform::QtSoundPlayer player(
        [&](const QString& path, const QString& reason) { failures.emplace_back(path, reason); });
    player.playOnce(garbage);
    EXPECT_TRUE(tests::waitUntil([&] { return !failures.empty(); }, std::chrono::seconds(5)))
        << "no failure reported";
    EXPECT_EQ(failures, (std::vector<Failure>{
                            {garbage, QStringLiteral("not a playable WAV, or no sound device")}}));
}

} // namespace
