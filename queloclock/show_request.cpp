// SPDX-License-Identifier: MIT
#include "queloclock/show_request.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelo {

namespace {

// Carries the hour of a --show option from a later start to the clock already running, over a
// local socket. The sender makes sure of the private folder, connects with retries, writes one
// line and waits for one line back, which decides its exit status. The listener checks the folder
// and the peer's user, reads the line, answers, and queues the show on its own event loop. Both
// ends pass hours through ShowHourOf, so the range holds on each side.
constexpr int kFirstHour = 1;
constexpr int kLastHour = 12;
// How long a later start waits for a clock that holds the lock but may not listen yet, and then
// for its answer.
constexpr int kConnectWaitMs = 5000;
constexpr int kConnectRetryMs = 50;
constexpr int kAnswerWaitMs = 5000;
// A request line is short; anything longer is not one.
constexpr qint64 kLongestRequest = 32;

const QByteArray kTaken = "ok\n";
const QByteArray kRefused = "refused\n";

QByteArray RequestLine(int hour) {
    return "show " + QByteArray::number(hour) + '\n';
}

std::optional<int> HourOfRequest(const QByteArray& line) {
    // The two tests guarantee at least six bytes, so cutting is in range: "show 7\n" leaves "7". A
    // line cut off at the length limit has no newline and is refused; "show \n" leaves an empty
    // value, which ShowHourOf refuses.
    if (!line.startsWith("show ") || !line.endsWith('\n')) {
        return std::nullopt;
    }
    return ShowHourOf(QString::fromLatin1(line.mid(5).chopped(1)));
}

// Whether the socket's other end runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // The kernel supplies these credentials, not the peer. If they cannot be read, the peer counts
    // as another user.
    return getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == geteuid();
}

void SayLine(const QString& text) {
    std::fprintf(stderr, "queloclock: %s\n", qPrintable(text));
}

QString RuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

std::optional<int> ShowHourOf(const QString& value) {
    bool isNumber = false;
    // A number too large for int clears isNumber. The digit test is still needed because toInt
    // accepts "+7"; leading zeros pass both, so "07" is 7.
    const int hour = value.toInt(&isNumber);
    // Digits only: no sign, blank or base prefix slips through.
    const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!isNumber || !digits || hour < kFirstHour || hour > kLastHour) {
        return std::nullopt;
    }
    return hour;
}

QString ShowRequestSocketPath() {
    return RuntimeFolder() + QStringLiteral("/queloclock/requests");
}

bool MakePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // A folder that exists already is no failure here, as the checks below decide about it. Only
    // the last part of the path is made, so a missing parent makes this false.
    if (mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat folder {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. Any group or other
    // permission bit fails too: mode 0755 is refused, 0700 passes.
    return lstat(native.constData(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           folder.st_uid == geteuid() && (folder.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

common::StartRequest ShowRequest() {
    return {
        QCommandLineOption(QStringLiteral("show"),
                           QStringLiteral("Play hour N's chime and show now (N from 1 to 12), in "
                                          "the clock that runs or in one started for it."),
                           QStringLiteral("N")),
        [](const QString& value) {
            return ShowHourOf(value) ? QString()
                                     : QStringLiteral("--show takes an hour from 1 to 12, not "
                                                      "\"%1\"")
                                           .arg(value);
        },
        [](const QString& value) {
            // The socket's notifiers need an application object; the start has none yet.
            std::unique_ptr<QCoreApplication> application;
            if (!QCoreApplication::instance()) {
                // Static because QCoreApplication keeps references to argc and argv for as long as
                // it lives.
                static int argc = 1;
                static char name[] = "queloclock";
                static char* argv[] = {name, nullptr};
                application = std::make_unique<QCoreApplication>(argc, argv);
            }
            // A value that is no hour goes out as 0, which the listener refuses.
            return HandOverShowRequest(ShowRequestSocketPath(), ShowHourOf(value).value_or(0));
        },
    };
}

int HandOverShowRequest(const QString& socketPath, int hour) {
    const QString folder = QFileInfo(socketPath).absolutePath();
    if (!MakePrivateFolder(folder)) {
        SayLine(QStringLiteral("%1 is not a folder of this user alone; the running clock is not "
                               "asked")
                    .arg(folder));
        return 1;
    }
    QLocalSocket socket;
    const QDeadlineTimer connecting(kConnectWaitMs);
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kConnectRetryMs)) {
            break;
        }
        // Looked at only after a failed try, so at least one connection is attempted.
        if (connecting.hasExpired()) {
            SayLine(QStringLiteral("the running clock does not answer at %1: %2")
                        .arg(socketPath, socket.errorString()));
            return 1;
        }
        // Drops the failed attempt, so that the next connectToServer starts from an unconnected
        // socket.
        socket.abort();
        QThread::msleep(kConnectRetryMs);
    }
    socket.write(RequestLine(hour));
    socket.flush();
    QByteArray answer;
    const QDeadlineTimer answering(kAnswerWaitMs);
    // The answer may come in pieces. Reading stops at a newline, at the length limit, or when the
    // wait fails by timeout or disconnection; the deadline spans all the waits together.
    while (!answer.endsWith('\n') && answer.size() < kLongestRequest &&
           socket.waitForReadyRead(static_cast<int>(answering.remainingTime()))) {
        answer += socket.readAll();
    }
    // A refusal, a partial answer and silence all count as not taken.
    if (answer != kTaken) {
        SayLine(QStringLiteral("the running clock did not take the show of hour %1").arg(hour));
        return 1;
    }
    return 0;
}

ShowRequestListener::ShowRequestListener(Player play) : play_(std::move(play)) {
    // Has to be set before listen(), which creates the socket with these permissions.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &ShowRequestListener::onConnection);
}

bool ShowRequestListener::listen(const QString& socketPath) {
    if (!MakePrivateFolder(QFileInfo(socketPath).absolutePath())) {
        return false;
    }
    // On Unix a leftover socket file makes listen() fail. The folder check comes first, so nothing
    // is removed from a folder that failed it.
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void ShowRequestListener::onConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Connected before the peer check, so that an aborted socket is deleted as well.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // Waits for a whole line, but no further than the limit, so a peer that sends no
            // newline cannot grow the buffer without end.
            if (!socket->canReadLine() && socket->bytesAvailable() < kLongestRequest) {
                return;
            }
            const std::optional<int> hour = HourOfRequest(socket->readLine(kLongestRequest));
            socket->write(hour ? kTaken : kRefused);
            // Closes only after the pending answer is written; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromServer();
            // "ok" thus means accepted, not played. With this object as context, the queued call
            // is dropped if the listener is destroyed first.
            if (hour) {
                // Played once this handler has returned: a show runs for seconds.
                QMetaObject::invokeMethod(
                    this, [this, at = *hour] { play_(at); }, Qt::QueuedConnection);
            }
        });
    }
}

} // namespace quelo
