// SPDX-License-Identifier: MIT
#include "queloclock/show_request.h"

#include "common/instance_lock.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace quelo {

namespace {

constexpr int kFirstHour = 1;
constexpr int kLastHour = 12;
// How long a later start waits for a clock that holds the lock but may not listen yet, and then
// for its answer.
constexpr std::chrono::milliseconds kConnectWait{5000};
constexpr std::chrono::milliseconds kAnswerWait{5000};
// A later start sends its line at once; a peer that sends none within this span is let go.
constexpr std::chrono::milliseconds kIdlePeer{2000};
// Requests come one at a time from a person's command line.
constexpr int kPeers = 8;
// A request line is short; anything longer is not one.
constexpr qsizetype kLongestRequest = 32;

const QByteArray kTaken = "ok\n";
const QByteArray kRefused = "refused\n";

QByteArray RequestLine(int hour) {
    return "show " + QByteArray::number(hour) + '\n';
}

// The hour of a request line, without its newline.
std::optional<int> HourOfRequest(const QByteArray& line) {
    if (!line.startsWith("show ")) {
        return std::nullopt;
    }
    return ShowHourOf(QString::fromLatin1(line.mid(5)));
}

void SayLine(const QString& text) {
    std::fprintf(stderr, "queloclock: %s\n", qPrintable(text));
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
    return common::UserRuntimePath(QStringLiteral("queloclock"), QString()) +
           QStringLiteral("/requests");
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
            return HandOverShowRequest(ShowRequestSocketPath(), ShowHourOf(value).value_or(0));
        },
        [] {
            const QString path = ShowRequestSocketPath();
            return MakePrivateFolder(QFileInfo(path).absolutePath()) &&
                   platform::SocketAnswers(path);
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
    const std::optional<QByteArray> answer =
        platform::AskSocket(socketPath, RequestLine(hour), kConnectWait, kAnswerWait);
    if (!answer) {
        SayLine(QStringLiteral("the running clock does not answer at %1").arg(socketPath));
        return 1;
    }
    if (*answer != kTaken) {
        SayLine(QStringLiteral("the running clock did not take the show of hour %1").arg(hour));
        return 1;
    }
    return 0;
}

ShowRequestListener::ShowRequestListener(Player play)
    : play_(std::move(play)), server_([this](const QByteArray& line) { return answer(line); },
                                      {kPeers, kIdlePeer, kLongestRequest}) {}

bool ShowRequestListener::listen(const QString& socketPath) {
    return MakePrivateFolder(QFileInfo(socketPath).absolutePath()) && server_.listen(socketPath);
}

QByteArray ShowRequestListener::answer(const QByteArray& line) {
    const std::optional<int> hour = HourOfRequest(line);
    if (!hour) {
        return kRefused;
    }
    // Played once the answer is out: a show runs for seconds.
    QMetaObject::invokeMethod(
        this, [this, at = *hour] { play_(at); }, Qt::QueuedConnection);
    return kTaken;
}

} // namespace quelo
