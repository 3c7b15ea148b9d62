// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <vector>

namespace e2e {

// An X server of its own for this test program, one screen split into monitors with RandR
// (xrandr --setmonitor), the first monitor primary. While it runs, DISPLAY names it, so that
// XDisplay, xdotool and the programs started meanwhile all meet it.
class TwoMonitorServer {
  public:
    // The first monitor is the primary one; the screen is the smallest one that holds them.
    explicit TwoMonitorServer(std::vector<QRect> monitors);
    ~TwoMonitorServer();
    TwoMonitorServer(const TwoMonitorServer&) = delete;
    TwoMonitorServer& operator=(const TwoMonitorServer&) = delete;

    // True when the server runs and RandR lists the monitors as asked.
    bool ready() const { return ready_; }
    const std::vector<QRect>& monitors() const { return monitors_; }
    // Changes the screen to one monitor of the given size, as a RandR change of the server's
    // one output does (a monitor swapped for a smaller one): the monitors set up at the start
    // are gone. True when RandR lists the new size.
    bool changeScreenTo(QSize size);
    // Takes the last monitor away, as unplugging it does; true when RandR lists one less.
    bool unplugLastMonitor();

  private:
    bool start(QSize screen);
    bool splitIntoMonitors() const;

    std::vector<QRect> monitors_;
    QTemporaryDir folder_;
    QProcess server_;
    QByteArray previousDisplay_;
    bool ready_ = false;
};

} // namespace e2e
