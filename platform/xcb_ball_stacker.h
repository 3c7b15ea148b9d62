// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ball_stacking.h"
#include "platform/xcb_managed_balls.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace platform {

class XcbBallSurface;

// Keeps the shown balls where BallRestacks() wants them: it reads the stacking of the screen
// whenever it changes and sends the restacks. A window manager seen to lift every unmanaged
// window above its own (learnt once per window manager, by its check window) gets managed balls
// instead, in the layer their setting asks for.
class XcbBallStacker : public QObject {
  public:
    XcbBallStacker(xcb_ewmh_connection_t& ewmh, const xcb_screen_t& screen, xcb_atom_t motifHints,
                   std::function<void()> requested);

    void add(XcbBallSurface* surface);
    void forget(XcbBallSurface* surface);
    // The ball goes in front of the other balls.
    void raise(XcbBallSurface* surface);
    // Readies a hidden ball's window to be shown, managed or not; false where it is to wait
    // unmapped: a window manager moves a managed window that lies off the screen onto it.
    bool prepareToMap(XcbBallSurface& surface);
    void mapped(XcbBallSurface& surface);
    void sizeChanged(XcbBallSurface& surface);
    // A ball was shown or hidden, or entered or left the topmost band.
    void shownOrHidden();
    void bandChanged(XcbBallSurface& surface);
    // Takes a structure event of the root's children or a change of the root's properties; the
    // stacking is looked at again soon.
    void take(const xcb_generic_event_t& event);
    // The root's events heard while a ball is shown: its children's stacking and its list of
    // clients.
    static constexpr uint32_t kRootEvents =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Whether the root's events are asked for now.
    bool watchingRoot() const { return watchingRoot_; }
    // Whether the balls shown now are windows the window manager manages.
    bool managed() const { return managed_; }
    // The ball's place was sent to the server.
    void placeSent(const XcbBallSurface& surface);
    // Takes the place the window manager reports for a ball it manages; true where it put the
    // ball elsewhere than it was asked.
    [[nodiscard]] bool movedElsewhere(xcb_window_t ball, QPoint reported);
    // The work area of the workspace shown, in device pixels, where the window manager gives one.
    std::optional<QRect> workArea() const;

  private:
    void restack();
    void restackNow();
    void apply(const StackingSnapshot& snapshot, const std::vector<Restack>& restacks);
    void noteSiblings(std::vector<uint32_t> order, const std::vector<Restack>& restacks);
    xcb_window_t expectedBelow(xcb_window_t ball) const;
    bool isBall(xcb_window_t window) const;
    bool anyShown() const;
    bool alwaysOnTop() const;
    void becomeManaged();
    void schedule();

    xcb_ewmh_connection_t& ewmh_;
    xcb_connection_t* c_;
    xcb_window_t root_;
    QRect rootArea_;
    ManagedBallHints managedHints_;
    ManagedBallPlaces places_;
    std::function<void()> requested_;
    std::vector<XcbBallSurface*> order_; // bottom to top, shown or not
    bool watchingRoot_ = false;
    // Whether the balls shown now are windows the window manager manages.
    bool managed_ = false;
    xcb_window_t windowManager_ = XCB_WINDOW_NONE;
    // The window managers seen lifting the balls above their own windows, by check window.
    std::vector<xcb_window_t> liftingWindowManagers_;
    // Something the user or another program did wants the balls stacked afresh.
    bool fresh_ = false;
    // How often the balls were put back since then.
    int putBacks_ = 0;
    // How often the window manager was seen lifting the balls above every client since then.
    int lifts_ = 0;
    // The balls were last restacked below a client.
    bool putBelowClients_ = false;
    // Another client restacked a ball since the stacking was last looked at; another window
    // restacked round the balls is no such sign.
    bool ballMovedByOthers_ = false;
    // The window right below each ball once the server has done what it was asked: a ball's
    // structure event that names another was restacked, not moved.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> siblings_;
    QTimer restackTimer_;
    QTimer settleTimer_;
};

} // namespace platform
