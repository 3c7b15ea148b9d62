// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <cstdint>
#include <xcb/xcb.h>

namespace platform {

// What the X server says about the screen, asked on the given connection, a few round trips to a
// local server each. Windows of the own process (by _NET_WM_PID) are never counted.
class XQuietSigns {
  public:
    XQuietSigns(xcb_connection_t* connection, xcb_window_t root, std::uint32_t ownPid);

    // The screensaver extension reports the screen saver on, or an unmanaged window that covers
    // the whole screen stands over every managed one, as an X screen locker's does.
    bool screenLocked() const;
    // The active window, or the topmost window on the monitor, is another program's in the
    // window manager's full-screen state on that monitor (pixels of the root window).
    bool fullScreenOn(const QRect& monitor) const;

  private:
    bool screenSaverOn() const;
    bool lockerWindowOnTop() const;
    bool isOwn(xcb_window_t window) const;
    bool isFullScreen(xcb_window_t window) const;
    bool isHidden(xcb_window_t window) const;
    // The window's rectangle in root coordinates; empty when it is gone.
    QRect rootGeometry(xcb_window_t window) const;
    xcb_atom_t atom(const char* name) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint32_t ownPid_;
};

} // namespace platform
