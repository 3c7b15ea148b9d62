// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <utility>
#include <vector>

class QSocketNotifier;

namespace platform {

// A Unix stream socket that answers one request line per connection, served from the event loop.
// Only peers of this user are heard. It holds at most `peers` connections at a time (the oldest
// gives way to a new one), drops a peer that sends no whole line within `idle`, and keeps
// listening whatever its peers do: a burst of idle connections, or a process short of file
// descriptors, only delays the requests behind it.
class RequestSocketServer final : public QObject {
    Q_OBJECT

  public:
    // The answer to a request line (without its newline); sent back before the peer is let go.
    using Answerer = std::function<QByteArray(const QByteArray& line)>;
    struct Limits {
        int peers = 8;
        std::chrono::milliseconds idle{2000};
        qsizetype longestLine = 32;
    };

    explicit RequestSocketServer(Answerer answer, Limits limits);
    ~RequestSocketServer() override;
    RequestSocketServer(const RequestSocketServer&) = delete;
    RequestSocketServer& operator=(const RequestSocketServer&) = delete;

    // Listens at the path, open to this user alone. A socket file left there by a server that is
    // gone is replaced; a path where a server still answers is left alone and refused.
    bool listen(const QString& path);
    QString errorString() const { return error_; }
    // The peers connected now.
    int peerCount() const { return static_cast<int>(peers_.size()); }

  private:
    struct Peer;
    void acceptPeers();
    void readPeer(Peer& peer);
    void dropPeer(const Peer& peer);
    void dropIdlePeers();
    void stopListening();

    Answerer answer_;
    Limits limits_;
    int listening_ = -1;
    QByteArray path_;
    // The socket file this server made (device, inode), which alone it removes at its end.
    std::pair<dev_t, ino_t> node_{};
    std::unique_ptr<QSocketNotifier> incoming_;
    // Oldest first.
    std::vector<std::unique_ptr<Peer>> peers_;
    QTimer idleSweep_;
    // While the process has no descriptor to spare, accepting waits a moment instead of spinning.
    QTimer acceptAgain_;
    QString error_;
};

// Whether a server answers at the path: something listens there and accepts a connection.
bool SocketAnswers(const QString& path);

// Sends the line to the server at the path and reads its one-line answer, waiting at most the
// given spans to connect (retrying while nobody listens yet) and for the answer; nothing when
// no answer came.
std::optional<QByteArray> AskSocket(const QString& path, const QByteArray& line,
                                    std::chrono::milliseconds connectWait,
                                    std::chrono::milliseconds answerWait);

} // namespace platform
