// SPDX-License-Identifier: MIT
#include "platform/desktop_screenshots.h"
#include "platform/wm_command_socket.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::WmCommandSocket;

// Checks how messages to and from the window manager are framed, cut apart and understood, first
// on plain bytes and then over a real Unix socket. header builds the 14 bytes in front of each
// payload: the six of the magic, then length and type, four each in the machine's own byte order.
// The tests use it as a second, independent account of the format to hold against
// WmCommandSocket::frame, and to write what the pretended window manager sends. The last test is
// about pictures and shares nothing with the others.
QByteArray header(quint32 length, quint32 type) {
    QByteArray bytes("i3-ipc");
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes;
}

TEST(WmCommandSocketFrames, AMessageIsTheMagicTheLengthTheTypeAndThePayload) {
    EXPECT_EQ(WmCommandSocket::frame(WmCommandSocket::RunCommand, "focus"), header(5, 0) + "focus");
    EXPECT_EQ(WmCommandSocket::frame(WmCommandSocket::GetTree, {}), header(0, 4));
}

TEST(WmCommandSocketFrames, OnlyWholeMessagesAreTakenInTheirOrder) {
    const QByteArray two = header(3, 0) + "abc" + header(2, 4) + "{}";
    // The first message is 14 + 3 = 17 bytes long, so each cut from 0 to 16 leaves it short of at
    // least its last byte.
    for (qsizetype cut = 0; cut < 17; ++cut) {
        QByteArray partial = two.left(cut);
        EXPECT_FALSE(WmCommandSocket::takeMessage(partial)) << "cut at " << cut;
        EXPECT_EQ(partial, two.left(cut)) << "a part is kept as it came";
    }
    QByteArray buffer = two;
    // Taking a message also removes it from the buffer, which is why the second call finds the
    // next one and the buffer ends up empty.
    const auto first = WmCommandSocket::takeMessage(buffer);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, 0u);
    EXPECT_EQ(first->second, "abc");
    const auto second = WmCommandSocket::takeMessage(buffer);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->first, 4u);
    EXPECT_EQ(second->second, "{}");
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(WmCommandSocketReplies, ACommandSucceedsOnlyWhenEveryPartDid) {
    // One failed part fails the whole command, and an empty list counts as failure too, although
    // no part in it failed.
    const struct {
        const char* reply;
        bool succeeded;
    } cases[] = {
        {R"([{"success":true}])", true},
        {R"([{"success":true},{"success":true}])", true},
        {R"([{"success":true},{"success":false,"error":"No matching node"}])", false},
        {R"([{"success":false,"parse_error":true}])", false},
        {"[]", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WmCommandSocket::commandSucceeded(c.reply), c.succeeded) << c.reply;
    }
}

TEST(WmCommandSocketReplies, TheContentOffsetIsFoundAmongTiledAndFloatingNodes) {
    // Window 41 sits two levels down among the tiled nodes, window 4194306 among the floating ones
    // of the same parent. The offset is the x and y of window_rect; the ids 1 to 4 belong to the
    // nodes and are not what is looked up.
    const QByteArray tree = R"({"id":1,"window":null,"nodes":[{"id":2,"nodes":[
        {"id":3,"window":41,"window_rect":{"x":2,"y":2,"width":10,"height":10},"nodes":[]}],
        "floating_nodes":[{"id":4,"window":4194306,
        "window_rect":{"x":1,"y":23,"width":98,"height":157},"nodes":[]}]}]})";
    EXPECT_EQ(WmCommandSocket::contentOffsetIn(tree, 4194306), QPoint(1, 23));
    EXPECT_EQ(WmCommandSocket::contentOffsetIn(tree, 41), QPoint(2, 2));
    EXPECT_FALSE(WmCommandSocket::contentOffsetIn(tree, 42));
    EXPECT_FALSE(WmCommandSocket::contentOffsetIn("garbage", 41));
}

// A window manager's socket that answers each request after an event the client did not ask
// for, its reply cut in two.
TEST(WmCommandSocketTalk, ARequestGetsItsOwnReplyPastEventsAndSplitWrites) {
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("ipc.sock")).toLocal8Bit();
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the path without its ending zero, which the zeroed address already provides. The path
    // has to be shorter than sun_path.
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the client is created, so its connection can wait in the queue even
    // if the thread has not reached accept yet.
    ASSERT_EQ(::listen(server, 1), 0);
    const QByteArray command = "[id=7] move absolute position 1 2";
    QByteArray request;
    std::thread wm([&] {
        const int client = ::accept(server, nullptr, nullptr);
        char chunk[256];
        // A stream may deliver the request in pieces, so this reads until header and payload are
        // complete. An end or error breaks the loop, so that the thread finishes and can be
        // joined.
        while (request.size() < 14 + command.size()) {
            const ssize_t got = ::read(client, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            request.append(chunk, got);
        }
        // The highest bit of the type marks an event in this protocol; a reply carries the type of
        // its request, here 0.
        const QByteArray event = header(2, 0x80000003) + "{}";
        const QByteArray reply = header(18, 0) + R"([{"success":true}])";
        // The event takes 16 bytes, so the first write of 20 ends four bytes into the reply's
        // magic. The pause lets the client meet that fragment before the rest comes.
        const QByteArray all = event + reply;
        ::write(client, all.constData(), 20);
        ::usleep(20000);
        ::write(client, all.constData() + 20, static_cast<std::size_t>(all.size() - 20));
        ::close(client);
    });
    WmCommandSocket socket(QString::fromLocal8Bit(path));
    ASSERT_TRUE(socket.connected());
    EXPECT_TRUE(socket.run(command));
    // The thread fills request, so it may be compared only after the join.
    wm.join();
    ::close(server);
    EXPECT_EQ(request, WmCommandSocket::frame(WmCommandSocket::RunCommand, command));
    EXPECT_FALSE(socket.run("focus")) << "the window manager has gone";
}

TEST(WmCommandSocketTalk, NoSocketNoConnection) {
    WmCommandSocket socket(QStringLiteral("/nonexistent/ipc.sock"));
    EXPECT_FALSE(socket.connected());
    EXPECT_FALSE(socket.run("focus"));
}

TEST(DesktopPhotographs, OnlyAPictureWithNothingButBlackIsBlack) {
    QImage black(8, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_TRUE(platform::IsAllBlack(black));
    QImage onePixel = black;
    // The last pixel with the faintest blue: a check that stops early or allows near-black would
    // miss it.
    onePixel.setPixel(7, 3, qRgb(0, 0, 1));
    EXPECT_FALSE(platform::IsAllBlack(onePixel));
    QImage transparent(8, 4, QImage::Format_ARGB32);
    transparent.fill(qRgba(0, 0, 0, 0));
    EXPECT_TRUE(platform::IsAllBlack(transparent)) << "alpha is no colour";
    EXPECT_FALSE(platform::IsAllBlack(QImage())) << "no picture is no black picture";
}

} // namespace
