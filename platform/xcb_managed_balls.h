// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ball_stacking.h"

#include <QPoint>
#include <QSize>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace platform {

// The hints and requests that keep balls a window manager manages as unmanaged ones would be:
// at their places, undecorated, never the focus, on every workspace, in no taskbar or pager,
// and in the layer their setting asks for, for a window manager that lifts every unmanaged
// window above its own.
class ManagedBallHints {
  public:
    ManagedBallHints(xcb_ewmh_connection_t& ewmh, xcb_window_t root, xcb_atom_t motifHints)
        : ewmh_(ewmh), root_(root), motifHints_(motifHints) {}

    // Before the window is first mapped as a managed one.
    void set(xcb_window_t window, bool alwaysOnTop) const;
    // At its place exactly, as the user put it, and of its picture's size.
    void setSize(xcb_window_t window, QPoint topLeft, QSize size) const;
    // Moves a mapped managed ball into the layer above normal windows, or back among them.
    void setLayer(xcb_window_t window, bool alwaysOnTop) const;
    // Right after the window is mapped: asks again for what the hints asked, as a mapped window
    // asks. A window manager that saw the window mapped as an unmanaged one before may take
    // the hints as stale.
    void askOnceMapped(xcb_window_t window, bool alwaysOnTop) const;
    // A restack asked the way a pager asks: the window manager takes a managed window's own
    // configure request as a plain raise or lower at best.
    void requestRestack(const Restack& restack) const;

  private:
    xcb_ewmh_connection_t& ewmh_;
    xcb_window_t root_;
    xcb_atom_t motifHints_;
};

} // namespace platform
