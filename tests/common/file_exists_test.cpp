// SPDX-License-Identifier: MIT
#include "common/file_exists.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Checks common::FileExists against real entries in a temporary folder: plain files, folders,
// missing and unreadable files, and special files. Only a readable regular file may give true. The
// last test also demands an answer in bounded time, so it asks from a helper thread.
TEST(FileExists, AnswersForFilesNotFoldersAndDropsOneTrailingSlash) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bell.wav"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x");
    out.close();

    EXPECT_TRUE(common::FileExists(file));
    EXPECT_TRUE(common::FileExists(file + u'/'));
    // Dropping one slash leaves "bell.wav/", which names no file.
    EXPECT_FALSE(common::FileExists(file + QStringLiteral("//")));
    EXPECT_FALSE(common::FileExists(dir.path()));
    EXPECT_FALSE(common::FileExists(dir.path() + u'/'));
    EXPECT_FALSE(common::FileExists(dir.filePath(QStringLiteral("gone.wav"))));
    EXPECT_FALSE(common::FileExists(QString()));
}

TEST(FileExists, UnreadableFileIsNotThere) {
    // Root bypasses permission bits, so the expectation below would not hold.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("locked.wav"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    // Leaves write permission alone: the file exists but cannot be opened for reading.
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    EXPECT_FALSE(common::FileExists(file));
}

// Runs the file test on a helper thread; when it has not answered within two seconds the test has
// blocked in the FIFO, which a writer then releases.
TEST(FileExists, FifoSocketAndDeviceAreNoFilesAndNeverBlock) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("chime.wav")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("s.wav")));
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), static_cast<qsizetype>(sizeof(address.sun_path)));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    for (const QByteArray& path : {fifo, socketPath, QByteArray("/dev/null")}) {
        auto answer = std::async(std::launch::async,
                                 [path] { return common::FileExists(QFile::decodeName(path)); });
        if (answer.wait_for(tests::kStateWait) != std::future_status::ready) {
            const int writer = open(path.constData(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the file test blocked on " << path.constData();
            answer.wait();
            close(writer);
            continue;
        }
        EXPECT_FALSE(answer.get()) << path.constData();
    }
    close(sock);
}

} // namespace
