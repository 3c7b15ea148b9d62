// SPDX-License-Identifier: MIT
#include "queloclock/show_request.h"

#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ShowRequest, TakesTheHoursOneToTwelveAndNothingElse) {
    struct Case {
        const char* value;
        std::optional<int> hour;
    } const cases[] = {
        {"1", 1},
        {"9", 9},
        {"12", 12},
        {"09", 9},
        {"0", std::nullopt},
        {"13", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3x", std::nullopt},
        {"0x9", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quelo::ShowHourOf(QString::fromLatin1(c.value)), c.hour) << '"' << c.value << '"';
        EXPECT_EQ(quelo::ShowRequest().refusal(QString::fromLatin1(c.value)).isEmpty(),
                  c.hour.has_value())
            << '"' << c.value << '"';
    }
}

TEST(ShowRequest, UsesOnlyAFolderOfThisUserThatNobodyElseMayEnter) {
    QTemporaryDir top;
    const QString made = top.filePath(QStringLiteral("made"));
    EXPECT_TRUE(quelo::MakePrivateFolder(made));
    struct stat folder {};
    ASSERT_EQ(stat(QFile::encodeName(made).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const QString open = top.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0755), 0);
    EXPECT_FALSE(quelo::MakePrivateFolder(open));

    const QString link = top.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(made, link));
    EXPECT_FALSE(quelo::MakePrivateFolder(link));

    // Neither listens nor asks through a folder others may enter.
    quelo::ShowRequestListener listener([](int) {});
    EXPECT_FALSE(listener.listen(open + QStringLiteral("/requests")));
    EXPECT_EQ(quelo::HandOverShowRequest(open + QStringLiteral("/requests"), 9), 1);
}

// A later start hands its hour to the listening clock, which plays it once its handler is done.
TEST(ShowRequest, TheListeningClockPlaysTheHourItIsHanded) {
    QTemporaryDir top;
    const QString socket = top.filePath(QStringLiteral("queloclock/requests"));
    std::vector<int> played;
    quelo::ShowRequestListener listener([&](int hour) { played.push_back(hour); });
    // A socket left by a clock that was killed is replaced.
    ASSERT_TRUE(quelo::MakePrivateFolder(QFileInfo(socket).absolutePath()));
    QFile stale(socket);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ASSERT_TRUE(listener.listen(socket)) << listener.errorString().toStdString();
    struct stat node {};
    ASSERT_EQ(stat(QFile::encodeName(socket).constData(), &node), 0);
    EXPECT_TRUE(S_ISSOCK(node.st_mode));
    EXPECT_EQ(node.st_mode & 077, 0u) << "others may reach the socket";

    std::atomic<int> status = -1;
    std::thread later([&] { status = quelo::HandOverShowRequest(socket, 9); });
    ASSERT_TRUE(tests::waitUntil([&] { return status != -1 && !played.empty(); }));
    later.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(played, std::vector<int>{9});
}

TEST(ShowRequest, NoClockListeningIsAFailureOfTheStartThatAsked) {
    QTemporaryDir top;
    EXPECT_EQ(quelo::HandOverShowRequest(top.filePath(QStringLiteral("queloclock/requests")), 9),
              1);
}

} // namespace
