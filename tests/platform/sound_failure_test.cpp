// SPDX-License-Identifier: MIT
#include "platform/sound_player.h"
#include "tests/e2e/sound_files.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using Failure = std::pair<QString, QString>;

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file that cannot be played is reported with its path and why, once however often it is
// started, and nothing plays. Files that are no regular file are refused before anything reads
// them; the rest are found out while decoding, after the call.
TEST(QtSoundPlayer, ReportsEachFileItCannotPlayOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = dir.filePath(QStringLiteral("empty.wav"));
    Write(empty, {});
    const QString text = dir.filePath(QStringLiteral("text.wav"));
    Write(text, "this is no sound");
    const QString badHeader = dir.filePath(QStringLiteral("header.wav"));
    Write(badHeader, QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(40, '\x7f'));
    const QString missing = dir.filePath(QStringLiteral("gone.wav"));
    // A chime of 2.9 s cut after 1.36 s, as a download cut short leaves it.
    const QString cut = dir.filePath(QStringLiteral("cut.wav"));
    ASSERT_TRUE(e2e::MakeSoundFile({"wav 16-bit", "wav"}, cut, 880, 2.9));
    ASSERT_TRUE(QFile::resize(cut, 120000));
    const QString flacHeader = dir.filePath(QStringLiteral("header.flac"));
    Write(flacHeader, e2e::FlacHeaderOnly(1048575, 8, 0xFFFFFFFFF));

    const struct {
        QString path;
        const char* reason; // the start of it
    } cases[] = {
        {missing, "missing"},
        {fifo, "not a regular file"},
        {dir.path(), "not a regular file"},
        {QStringLiteral("/dev/zero"), "not a regular file"},
        {empty, "the file is empty"},
        {text, "Format not recognised"},
        {badHeader, ""},
        {cut, "cut short"},
        {flacHeader, "8 channels at 1048575 Hz"},
    };
    std::vector<Failure> failures;
    platform::QtSoundPlayer player(
        [&](const QString& path, const QString& reason) { failures.emplace_back(path, reason); });
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            player.playOnce(c.path);
            player.playLooping(c.path);
            // Each decode is found out before the next start would cut it off.
            ASSERT_TRUE(tests::waitUntil([&] {
                return std::any_of(failures.begin(), failures.end(),
                                   [&](const Failure& f) { return f.first == c.path; });
            })) << c.path.toStdString()
                << " is not reported";
        }
    }
    player.stop();
    ASSERT_EQ(failures.size(), std::size(cases)) << "each path once";
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i].first, cases[i].path);
        EXPECT_TRUE(failures[i].second.startsWith(QString::fromLatin1(cases[i].reason)))
            << failures[i].second.toStdString();
        EXPECT_FALSE(failures[i].second.isEmpty());
    }
}

} // namespace
