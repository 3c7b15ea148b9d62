// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ball_stacking.h"

#include <QPoint>
#include <QSize>
#include <deque>
#include <utility>
#include <vector>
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

// Whether the window manager put a managed ball where it was asked. It reports each place it gives
// a ball it has framed (ICCCM's synthetic ConfigureNotify), at times a few moves behind: a report
// of one of the places asked lately is a ball put where it was asked. One that keeps the windows
// it manages out of its panels reports a place never asked.
class ManagedBallPlaces {
  public:
    void asked(xcb_window_t ball, QPoint place);
    // True where the window manager put the ball elsewhere than it was asked.
    [[nodiscard]] bool movedElsewhere(xcb_window_t ball, QPoint reported);
    void forget(xcb_window_t ball);

  private:
    std::deque<QPoint>* asksOf(xcb_window_t ball);

    // The places asked of each ball and not yet reported, oldest first.
    std::vector<std::pair<xcb_window_t, std::deque<QPoint>>> asks_;
};

} // namespace platform
