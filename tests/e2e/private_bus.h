// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace e2e {

// A session bus of the test's own (dbus-daemon), on which no service is ever started on demand:
// only the peers the test starts answer there.
class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the bus did not start.
    QString address() const { return address_; }

  private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

// The screenshot_peer helper (see its usage) on a private bus, for as long as this lives.
class ScreenshotPeer {
  public:
    ScreenshotPeer(const PrivateBus& bus, const QStringList& arguments);
    ~ScreenshotPeer();
    ScreenshotPeer(const ScreenshotPeer&) = delete;
    ScreenshotPeer& operator=(const ScreenshotPeer&) = delete;

    // Whether it owns its name on the bus.
    bool ready() const { return ready_; }
    // How many requests it has had so far.
    int requests();

  private:
    QProcess process_;
    QByteArray said_;
    bool ready_ = false;
};

} // namespace e2e
