// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace common {

// Tells the program, on its own thread, that the session asks it to end (SIGTERM, SIGHUP or
// SIGINT), so that it can keep what its quit command keeps before it goes. One per process.
class SessionEndWatch : public QObject {
    Q_OBJECT

  public:
    SessionEndWatch();
    ~SessionEndWatch() override;
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

  signals:
    void endRequested();

  private:
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace common
