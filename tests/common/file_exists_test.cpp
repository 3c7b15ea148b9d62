#include "common/file_exists.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(FileExists, AnswersForFilesNotFoldersAndDropsOneTrailingSlash) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bell.wav"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x");
    out.close();

    EXPECT_TRUE(common::FileExists(file));
    EXPECT_TRUE(common::FileExists(file + u'/'));
    EXPECT_FALSE(common::FileExists(file + QStringLiteral("//")));
    EXPECT_FALSE(common::FileExists(dir.path()));
    EXPECT_FALSE(common::FileExists(dir.path() + u'/'));
    EXPECT_FALSE(common::FileExists(dir.filePath(QStringLiteral("gone.wav"))));
    EXPECT_FALSE(common::FileExists(QString()));
}

TEST(FileExists, UnreadableFileIsNotThere) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("locked.wav"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    EXPECT_FALSE(common::FileExists(file));
}

} // namespace
