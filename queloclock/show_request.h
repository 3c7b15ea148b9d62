// SPDX-License-Identifier: MIT
#pragma once

#include "common/program_start.h"
#include "platform/request_socket_server.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace quelo {

// "queloclock --show N": hour N's chime and show now, in the clock that runs or in the one this
// start becomes. A later start hands the hour over a local socket in a folder of the runtime
// folder that only the user can enter; the clock answers only peers of its own user.

// The hour of a --show value, 1 to 12; none for anything else.
std::optional<int> ShowHourOf(const QString& value);

// The socket's path: <runtime folder>/queloclock/requests; without a runtime folder,
// <temporary folder>/queloclock-<uid>/requests.
QString ShowRequestSocketPath();

// Makes the socket's folder if it is missing; true when it is a folder (not a link) of this user
// that nobody else may enter. A folder that fails this is left as it is and never used.
bool MakePrivateFolder(const QString& path);

// The option as the program's start takes it.
common::StartRequest ShowRequest();

// Hands the hour to the clock listening at the path, retrying while it may still be starting;
// the exit status of this start: 0 when the clock took it.
int HandOverShowRequest(const QString& socketPath, int hour);

// The running clock's end of the socket.
class ShowRequestListener final : public QObject {
    Q_OBJECT

  public:
    using Player = std::function<void(int hour)>;
    explicit ShowRequestListener(Player play);

    // Listens at the path, replacing a socket left by a clock that ended without removing it.
    // False when the folder is not private, another clock answers there, or the socket cannot be
    // made.
    bool listen(const QString& socketPath);
    QString errorString() const { return server_.errorString(); }
    int peerCount() const { return server_.peerCount(); }

  private:
    QByteArray answer(const QByteArray& line);

    Player play_;
    platform::RequestSocketServer server_;
};

} // namespace quelo
