// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>

namespace e2e {

// A D-Bus session bus of the test's own, for as long as the object lives; the services installed
// on the system start on it when asked for by name, with the home given, where they keep their
// settings.
class SessionBus {
  public:
    explicit SessionBus(const QString& home);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Empty when the bus did not start.
    QString address() const { return address_; }

  private:
    QProcess daemon_;
    QString address_;
};

} // namespace e2e
