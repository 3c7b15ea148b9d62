// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <optional>
#include <utility>

namespace platform {

// The command socket of the sway and i3 window managers, spoken synchronously with short
// deadlines, so that it needs no event loop: messages of a magic text, the payload's
// length and the message type (both 32-bit, in the machine's byte order), then the payload.
class WmCommandSocket {
  public:
    enum Type : quint32 { RunCommand = 0, GetTree = 4 };

    // Connects to the socket at the path; connected() says whether that worked.
    explicit WmCommandSocket(const QString& path);
    ~WmCommandSocket();
    WmCommandSocket(const WmCommandSocket&) = delete;
    WmCommandSocket& operator=(const WmCommandSocket&) = delete;
    bool connected() const { return fd_ >= 0; }

    // Sends one message and waits a short while for its reply's payload; nothing when none came.
    std::optional<QByteArray> ask(Type type, const QByteArray& payload);
    // Runs a command; whether the window manager reports that every part of it succeeded.
    bool run(const QByteArray& command);
    // Where the window manager shows the X window's contents inside the frame it placed: the
    // offset from the frame's corner, when the window is in its tree.
    std::optional<QPoint> contentOffset(quint32 xWindow);

    static QByteArray frame(Type type, const QByteArray& payload);
    // The type and payload of the whole message at the front of the buffer, which then loses it;
    // nothing, and the buffer unchanged, while the message is not whole.
    static std::optional<std::pair<quint32, QByteArray>> takeMessage(QByteArray& buffer);
    // Whether a reply to a command reports success for every part of it.
    static bool commandSucceeded(const QByteArray& reply);
    // The content offset of the X window in a tree reply; nothing when it is not in the tree.
    static std::optional<QPoint> contentOffsetIn(const QByteArray& tree, quint32 xWindow);

  private:
    void disconnect();

    // A plain Unix socket: Qt's own would bring the network library, and what it pulls in, into
    // every clock.
    int fd_ = -1;
    QByteArray received_;
};

// The command socket of a window manager that centres floating windows wherever the program asks
// them to stand, but moves them on command: sway (SWAYSOCK). Nothing elsewhere.
std::optional<QString> PlacingWmSocketPath();

} // namespace platform
