// SPDX-License-Identifier: MIT
#include "platform/request_socket_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// How long accepting rests when the process is out of file descriptors.
constexpr std::chrono::milliseconds kAcceptRest{100};
// How often a start looks again for a server that is not listening yet.
constexpr std::chrono::milliseconds kConnectRetry{50};
constexpr int kBacklog = 64;

std::optional<sockaddr_un> AddressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

bool RunsAsThisUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

enum class Connection { Made, Busy, Nobody };

// Starts a connection on a non-blocking socket: made, refused for now because the server's
// queue is full, or nobody listening there.
Connection ConnectTo(int fd, const sockaddr_un& address) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            return Connection::Made;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN ? Connection::Busy : Connection::Nobody;
    }
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd ready{fd, events, 0};
        const int result = ::poll(&ready, 1, static_cast<int>(deadline.remainingTime()));
        if (result < 0 && errno == EINTR) {
            continue;
        }
        return result > 0;
    }
}

bool SendAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline) {
    for (qsizetype sent = 0; sent < data.size();) {
        const ssize_t wrote = ::send(fd, data.constData() + sent,
                                     static_cast<std::size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += wrote;
        } else if (wrote < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLOUT, deadline)) {
                return false;
            }
        } else if (wrote < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

struct RequestSocketServer::Peer {
    int fd = -1;
    QSocketNotifier* readable = nullptr;
    QDeadlineTimer idleUntil;
    QByteArray received;
};

RequestSocketServer::RequestSocketServer(Answerer answer, Limits limits)
    : answer_(std::move(answer)), limits_(limits) {
    idleSweep_.setSingleShot(true);
    connect(&idleSweep_, &QTimer::timeout, this, &RequestSocketServer::dropIdlePeers);
    acceptAgain_.setSingleShot(true);
    acceptAgain_.setInterval(kAcceptRest);
    connect(&acceptAgain_, &QTimer::timeout, this, [this] {
        if (incoming_) {
            incoming_->setEnabled(true);
            acceptPeers();
        }
    });
}

RequestSocketServer::~RequestSocketServer() {
    while (!peers_.empty()) {
        dropPeer(*peers_.front());
    }
    stopListening();
}

void RequestSocketServer::stopListening() {
    if (listening_ < 0) {
        return;
    }
    incoming_.reset();
    // The file goes only while it is still this server's socket, not one made there since.
    struct stat there {};
    if (::lstat(path_.constData(), &there) == 0 && there.st_dev == node_.first &&
        there.st_ino == node_.second) {
        ::unlink(path_.constData());
    }
    ::close(listening_);
    listening_ = -1;
}

bool RequestSocketServer::listen(const QString& path) {
    stopListening();
    path_ = QFile::encodeName(path);
    const std::optional<sockaddr_un> address = AddressOf(path_);
    if (!address) {
        error_ = QStringLiteral("the path is too long for a socket");
        return false;
    }
    if (SocketAnswers(path)) {
        error_ = QStringLiteral("a server answers there already");
        return false;
    }
    struct stat there {};
    if (::lstat(path_.constData(), &there) == 0) {
        if (S_ISDIR(there.st_mode)) {
            error_ = QStringLiteral("a folder stands there");
            return false;
        }
        if (::unlink(path_.constData()) != 0) {
            error_ = ErrnoText();
            return false;
        }
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = ErrnoText();
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        error_ = ErrnoText();
        ::close(fd);
        return false;
    }
    struct stat made {};
    if (::chmod(path_.constData(), S_IRUSR | S_IWUSR) != 0 ||
        ::lstat(path_.constData(), &made) != 0 || ::listen(fd, kBacklog) != 0) {
        error_ = ErrnoText();
        ::unlink(path_.constData());
        ::close(fd);
        return false;
    }
    node_ = {made.st_dev, made.st_ino};
    listening_ = fd;
    incoming_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(incoming_.get(), &QSocketNotifier::activated, this, &RequestSocketServer::acceptPeers);
    error_.clear();
    return true;
}

void RequestSocketServer::acceptPeers() {
    while (listening_ >= 0) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The waiting connection stays queued; the notifier would fire at once again.
                incoming_->setEnabled(false);
                acceptAgain_.start();
            }
            return;
        }
        if (!RunsAsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        if (static_cast<int>(peers_.size()) >= limits_.peers) {
            dropPeer(*peers_.front());
        }
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->idleUntil = QDeadlineTimer(limits_.idle);
        peer->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        Peer* const at = peer.get();
        connect(peer->readable, &QSocketNotifier::activated, this, [this, at] { readPeer(*at); });
        peers_.push_back(std::move(peer));
        if (!idleSweep_.isActive()) {
            idleSweep_.start(limits_.idle);
        }
    }
}

void RequestSocketServer::readPeer(Peer& peer) {
    char chunk[256];
    for (;;) {
        const ssize_t got = ::recv(peer.fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            return;
        }
        if (got <= 0) {
            dropPeer(peer);
            return;
        }
        peer.received.append(chunk, got);
        if (const qsizetype end = peer.received.indexOf('\n');
            end >= 0 && end <= limits_.longestLine) {
            const QByteArray answer = answer_(peer.received.left(end));
            ::send(peer.fd, answer.constData(), static_cast<std::size_t>(answer.size()),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
            dropPeer(peer);
            return;
        }
        if (peer.received.size() > limits_.longestLine) {
            dropPeer(peer); // no request is this long
            return;
        }
    }
}

void RequestSocketServer::dropPeer(const Peer& peer) {
    const auto at = std::find_if(peers_.begin(), peers_.end(),
                                 [&peer](const auto& p) { return p.get() == &peer; });
    if (at == peers_.end()) {
        return;
    }
    // The notifier may be the one whose signal runs now.
    (*at)->readable->setEnabled(false);
    (*at)->readable->deleteLater();
    ::close((*at)->fd);
    peers_.erase(at);
}

void RequestSocketServer::dropIdlePeers() {
    while (!peers_.empty() && peers_.front()->idleUntil.hasExpired()) {
        dropPeer(*peers_.front());
    }
    if (!peers_.empty()) {
        idleSweep_.start(std::chrono::milliseconds(peers_.front()->idleUntil.remainingTime()));
    }
}

bool SocketAnswers(const QString& path) {
    const std::optional<sockaddr_un> address = AddressOf(QFile::encodeName(path));
    if (!address) {
        return false;
    }
    const Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    return fd.get() >= 0 && ConnectTo(fd.get(), *address) != Connection::Nobody;
}

std::optional<QByteArray> AskSocket(const QString& path, const QByteArray& line,
                                    std::chrono::milliseconds connectWait,
                                    std::chrono::milliseconds answerWait) {
    const std::optional<sockaddr_un> address = AddressOf(QFile::encodeName(path));
    if (!address) {
        return std::nullopt;
    }
    const QDeadlineTimer connecting(connectWait);
    for (;;) {
        const Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (fd.get() < 0) {
            return std::nullopt;
        }
        if (ConnectTo(fd.get(), *address) == Connection::Made) {
            if (!RunsAsThisUser(fd.get())) {
                return std::nullopt;
            }
            const QDeadlineTimer answering(answerWait);
            QByteArray answer;
            bool closed = false;
            if (SendAll(fd.get(), line, answering)) {
                while (!answer.endsWith('\n') && WaitFor(fd.get(), POLLIN, answering)) {
                    char chunk[64];
                    const ssize_t got = ::recv(fd.get(), chunk, sizeof chunk, 0);
                    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                        continue;
                    }
                    if (got <= 0) {
                        closed = true;
                        break;
                    }
                    answer.append(chunk, got);
                }
            }
            if (answer.endsWith('\n')) {
                return answer;
            }
            // A server full of other peers lets the oldest go without an answer: ask again.
            if (!closed || !answer.isEmpty()) {
                return std::nullopt;
            }
        }
        if (connecting.hasExpired()) {
            return std::nullopt;
        }
        QThread::msleep(static_cast<unsigned long>(kConnectRetry.count()));
    }
}

} // namespace platform
