// SPDX-License-Identifier: MIT
#include "platform/wm_command_socket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
// Talks to the window manager over a Unix socket, one request at a time. ask() frames a request,
// sends it whole and gathers bytes in received_ until takeMessage() can cut out a reply of the
// same type; run() and contentOffset() turn that reply's JSON into a yes or no and a point. A
// failed send, wait or read closes the socket for good: only the constructor connects, so a new
// try needs a new object, as WmPlacer makes one.
constexpr char kMagic[] = "i3-ipc";
constexpr qsizetype kMagicSize = sizeof kMagic - 1;
// Six characters without the closing NUL, then length and type: 6 + 2 * 4 = 14 bytes.
constexpr qsizetype kHeaderSize = kMagicSize + 2 * sizeof(quint32);
// The window manager answers at once; a busy machine gets some slack.
constexpr int kAnswerMs = 1000;

// Searches depth first and stops at the first match. Ids are compared as doubles because a 32-bit
// id can exceed an int but fits a double exactly; -1 stands for a node without an id and equals no
// unsigned one.
std::optional<QPoint> OffsetInNode(const QJsonObject& node, double xWindow) {
    if (node.value(QStringLiteral("window")).toDouble(-1) == xWindow) {
        const QJsonObject content = node.value(QStringLiteral("window_rect")).toObject();
        return QPoint(content.value(QStringLiteral("x")).toInt(),
                      content.value(QStringLiteral("y")).toInt());
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto offset = OffsetInNode(child.toObject(), xWindow)) {
                return offset;
            }
        }
    }
    return std::nullopt;
}
} // namespace

WmCommandSocket::WmCommandSocket(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The bound keeps at least one byte of the zeroed sun_path as the terminating NUL. A path that
    // is empty or too long leaves fd_ at -1, so connected() is false.
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) {
        return;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 &&
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        disconnect();
    }
}

WmCommandSocket::~WmCommandSocket() {
    disconnect();
}

void WmCommandSocket::disconnect() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

QByteArray WmCommandSocket::frame(Type type, const QByteArray& payload) {
    QByteArray message(kMagic, kMagicSize);
    const auto length = static_cast<quint32>(payload.size());
    const quint32 kind = type;
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&kind), sizeof kind);
    return message + payload;
}

std::optional<std::pair<quint32, QByteArray>> WmCommandSocket::takeMessage(QByteArray& buffer) {
    if (buffer.size() < kHeaderSize || !buffer.startsWith(QByteArray(kMagic, kMagicSize))) {
        return std::nullopt;
    }
    // Copied out first: read in place, some compilers take the buffer for Qt's shared empty one.
    std::array<char, kHeaderSize> header{};
    std::copy_n(buffer.cbegin(), kHeaderSize, header.begin());
    quint32 length = 0;
    quint32 type = 0;
    std::memcpy(&length, header.data() + kMagicSize, sizeof length);
    std::memcpy(&type, header.data() + kMagicSize + sizeof length, sizeof type);
    // With 20 bytes buffered and a length of 10, only 6 of the payload have come: the message
    // stays in the buffer until more arrives.
    if (buffer.size() - kHeaderSize < static_cast<qsizetype>(length)) {
        return std::nullopt;
    }
    QByteArray payload = buffer.mid(kHeaderSize, length);
    buffer.remove(0, kHeaderSize + length);
    return std::pair{type, std::move(payload)};
}

std::optional<QByteArray> WmCommandSocket::ask(Type type, const QByteArray& payload) {
    if (!connected()) {
        return std::nullopt;
    }
    const QByteArray message = frame(type, payload);
    for (qsizetype sent = 0; sent < message.size();) {
        // send() may take only part of the message, so the rest is offered again. Without
        // MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by default ends
        // the program.
        const ssize_t wrote = ::send(fd_, message.constData() + sent,
                                     static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            disconnect();
            return std::nullopt;
        }
        sent += wrote;
    }
    while (true) {
        if (auto reply = takeMessage(received_)) {
            if (reply->first == type) {
                return std::move(reply->second);
            }
            continue; // an event of a subscription: not ours
        }
        // takeMessage() gives nothing both for a partial message and for foreign bytes. More data
        // helps only the first, so a wrong start ends the connection.
        if (received_.size() >= kMagicSize && !received_.startsWith(kMagic)) {
            disconnect();
            return std::nullopt;
        }
        pollfd readable{fd_, POLLIN, 0};
        // The wait starts anew for each chunk. After a timeout the socket is closed, so a late
        // reply cannot be taken for the answer to a later request.
        if (::poll(&readable, 1, kAnswerMs) <= 0) {
            disconnect();
            return std::nullopt;
        }
        char chunk[16384];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            disconnect();
            return std::nullopt;
        }
        received_.append(chunk, got);
    }
}

bool WmCommandSocket::commandSucceeded(const QByteArray& reply) {
    const QJsonArray outcomes = QJsonDocument::fromJson(reply).array();
    // A reply that is not a JSON array also gives an empty one here, and so counts as failure.
    if (outcomes.isEmpty()) {
        return false;
    }
    for (const QJsonValue outcome : outcomes) {
        if (!outcome.toObject().value(QStringLiteral("success")).toBool()) {
            return false;
        }
    }
    return true;
}

bool WmCommandSocket::run(const QByteArray& command) {
    const auto reply = ask(RunCommand, command);
    return reply && commandSucceeded(*reply);
}

std::optional<QPoint> WmCommandSocket::contentOffsetIn(const QByteArray& tree, quint32 xWindow) {
    return OffsetInNode(QJsonDocument::fromJson(tree).object(), xWindow);
}

std::optional<QPoint> WmCommandSocket::contentOffset(quint32 xWindow) {
    const auto tree = ask(GetTree, {});
    return tree ? contentOffsetIn(*tree, xWindow) : std::nullopt;
}

std::optional<QString> PlacingWmSocketPath() {
    const QString path = qEnvironmentVariable("SWAYSOCK");
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

} // namespace platform
