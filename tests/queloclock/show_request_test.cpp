// SPDX-License-Identifier: MIT
#include "queloclock/show_request.h"

#include "tests/support/environment_change.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Checks how a start of the clock asks a running one to play an hour. The hour text is parsed
// first, then a private folder is made for the socket, and last the hour goes from
// HandOverShowRequest to the handler of a ShowRequestListener. The hand-over gives 0 for success
// and 1 for failure. Where both ends run in one process, the hand-over has its own thread while
// the test waits for the handler.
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
        // Parser and refusal have to agree: "09" gives hour 9 and an empty refusal, "13" gives no
        // hour and a refusal with text.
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

    // Another user's, though no one else may enter it.
    const QString foreign = top.filePath(QStringLiteral("foreign"));
    ASSERT_TRUE(QDir().mkdir(foreign));
    ASSERT_EQ(chmod(QFile::encodeName(foreign).constData(), 0700), 0);
    ASSERT_EQ(chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    EXPECT_FALSE(quelo::MakePrivateFolder(foreign));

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

// The process may hold no more file descriptors than this while it lives.
class DescriptorLimit {
  public:
    explicit DescriptorLimit(rlim_t most) {
        getrlimit(RLIMIT_NOFILE, &kept_);
        rlimit lowered = kept_;
        lowered.rlim_cur = std::min(most, kept_.rlim_max);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &kept_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

  private:
    rlimit kept_{};
};

// A peer that connects and sends nothing; -1 when it could not connect within the tests' wait.
int IdlePeer(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval wait{std::chrono::seconds(tests::kStateWait).count(), 0};
    if (fd >= 0 &&
        (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0 ||
         connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// More peers that never send a line than the process has descriptors for, clock and peers
// together: the clock holds only a few of them at a time, lets them go, and still takes a
// request, at the socket it made.
TEST(ShowRequest, ABurstOfIdlePeersLeavesTheClockTakingRequests) {
    QTemporaryDir top;
    const QString socket = top.filePath(QStringLiteral("queloclock/requests"));
    std::vector<int> played;
    quelo::ShowRequestListener listener([&](int hour) { played.push_back(hour); });
    ASSERT_TRUE(listener.listen(socket)) << listener.errorString().toStdString();

    constexpr int kIdlePeers = 1100;
    const DescriptorLimit limit(1500);
    std::vector<int> idle;
    std::atomic<bool> burstDone = false;
    std::atomic<bool> giveUp = false;
    std::thread burst([&] {
        for (int k = 0; k < kIdlePeers && !giveUp; ++k) {
            if (const int fd = IdlePeer(socket); fd >= 0) {
                idle.push_back(fd);
            }
        }
        burstDone = true;
    });
    const bool burstEnded = tests::waitUntil([&] { return burstDone.load(); });
    giveUp = true;
    burst.join();
    ASSERT_TRUE(burstEnded) << "the burst was never heard";
    EXPECT_EQ(idle.size(), std::size_t{kIdlePeers});
    EXPECT_LE(listener.peerCount(), 8);

    std::atomic<int> status = -1;
    std::thread later([&] { status = quelo::HandOverShowRequest(socket, 9); });
    const bool handed = tests::waitUntil([&] { return status != -1 && !played.empty(); });
    later.join();
    ASSERT_TRUE(handed) << "the request was not played";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(played, std::vector<int>{9});
    struct stat node {};
    EXPECT_EQ(stat(QFile::encodeName(socket).constData(), &node), 0);
    EXPECT_TRUE(S_ISSOCK(node.st_mode));
    EXPECT_TRUE(tests::waitUntil([&] { return listener.peerCount() == 0; }))
        << "idle peers are kept";
    for (const int fd : idle) {
        close(fd);
    }
}

// Without a runtime folder of this user's (none named, and the one the toolkit would make in the
// temporary folder taken by another user), the socket's folder in the shared temporary folder
// has this user's name: another user's "queloclock" there keeps no --show from working.
TEST(ShowRequest, WithoutARuntimeFolderTheSocketsFolderIsThisUsersOwn) {
    QTemporaryDir tmp;
    const tests::EnvironmentChange noRuntime("XDG_RUNTIME_DIR", QByteArray());
    const tests::EnvironmentChange temporary("TMPDIR", QFile::encodeName(tmp.path()));
    const QString foreignRuntime = tmp.filePath(
        QStringLiteral("runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
    const QString foreignSocketFolder = tmp.filePath(QStringLiteral("queloclock"));
    for (const QString& folder : {foreignRuntime, foreignSocketFolder}) {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    }
    const QString socket = quelo::ShowRequestSocketPath();
    EXPECT_EQ(socket.toStdString(),
              tmp.filePath(QStringLiteral("queloclock-%1/requests").arg(geteuid())).toStdString());

    std::vector<int> played;
    quelo::ShowRequestListener listener([&](int hour) { played.push_back(hour); });
    ASSERT_TRUE(listener.listen(socket)) << listener.errorString().toStdString();
    std::atomic<int> status = -1;
    std::thread later([&] { status = quelo::HandOverShowRequest(socket, 5); });
    const bool handed = tests::waitUntil([&] { return status != -1 && !played.empty(); });
    later.join();
    ASSERT_TRUE(handed) << "the request was not played";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(played, std::vector<int>{5});
}

TEST(ShowRequest, NoClockListeningIsAFailureOfTheStartThatAsked) {
    QTemporaryDir top;
    // The queloclock folder was not made under this new temporary one, so there is no socket to
    // reach.
    EXPECT_EQ(quelo::HandOverShowRequest(top.filePath(QStringLiteral("queloclock/requests")), 9),
              1);
}

} // namespace
