// SPDX-License-Identifier: MIT
#pragma once

#include "platform/bus_quiet_signs.h"

#include <QRect>
#include <memory>

namespace platform {

// The desktop's signs that a clock should keep quiet, from the X server and the session's
// services. Nothing here makes the caller wait on another program: the services are asked ahead
// and their answers kept, and the X server is asked at once.
class DesktopQuietSigns {
  public:
    DesktopQuietSigns();
    ~DesktopQuietSigns();
    DesktopQuietSigns(const DesktopQuietSigns&) = delete;
    DesktopQuietSigns& operator=(const DesktopQuietSigns&) = delete;

    // Asks the services now, for a moment that comes within BusQuietSigns::kAnswerLife; the
    // first time connects to the buses.
    void askAhead();
    // The session is locked or a screensaver runs: the X server says so now, or a service said
    // so when last asked.
    bool locked() const;
    // The notification server holds notifications back, as last asked.
    bool doNotDisturb() const { return bus_ && bus_->doNotDisturb(); }
    // Another program's full-screen window is in front on the monitor (in pixels).
    bool fullScreenOn(const QRect& monitorPx) const;

  private:
    std::unique_ptr<BusQuietSigns> bus_;
};

} // namespace platform
