// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ball_window_system.h"
#include "platform/xcb_ball_stacker.h"
#include "platform/xcb_handles.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/render.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace platform {

class XcbBallSurface;

// The ball windows on a connection of their own. Qt's windows on its connection would answer
// every move with a property change and a round trip; these windows ask the server for no
// exposure, structure or property events: the server paints each window from its background
// picture by itself, a move is one request, and everything asked in one turn of the event loop
// goes out in one flush.
//
// They are override-redirect windows: no window manager places, frames or lists them, so they
// stand exactly where the clock puts them under every one, on every workspace, in no taskbar,
// pager or switcher. Their stacking is the program's (XcbBallStacker).
class XcbBallWindows final : public QObject, public BallWindowSystem {
  public:
    static std::unique_ptr<XcbBallWindows> open();
    ~XcbBallWindows() override;

    std::unique_ptr<BallSurface> createBall(BallInput input) override;
    void send() override {
        flushTimer_.stop();
        flush();
    }

    xcb_connection_t* connection() const { return connection_; }
    // The depth and visual of the ball windows and their pictures.
    uint8_t depth() const { return argbVisual_ ? 32 : screen_->root_depth; }
    bool withAlpha() const { return argbVisual_ != 0; }
    xcb_window_t createWindow(uint32_t eventMask) const;
    xcb_gcontext_t gc() const { return gc_; }
    void upload(xcb_drawable_t target, xcb_gcontext_t gc, uint8_t depth, const QImage& image) const;
    xcb_cursor_t createCursor(const QImage& picture, QPoint hotSpot) const;

    // A request was made: it goes out with everything else asked in this turn of the event loop.
    void requested();
    // Sends what is asked and waits until the server has done it.
    void sync();
    void forget(XcbBallSurface* surface);
    void raise(XcbBallSurface* surface) { stacker_->raise(surface); }
    bool prepareToMap(XcbBallSurface& surface) { return stacker_->prepareToMap(surface); }
    void mapped(XcbBallSurface& surface) { stacker_->mapped(surface); }
    void sizeChanged(XcbBallSurface& surface) { stacker_->sizeChanged(surface); }
    void stackingChanged() { stacker_->shownOrHidden(); }
    void bandChanged(XcbBallSurface& surface) { stacker_->bandChanged(surface); }
    void placeSent(const XcbBallSurface& surface) { stacker_->placeSent(surface); }
    std::optional<QRect> standingArea() const override;

  private:
    XcbBallWindows(xcb_connection_t* connection, xcb_screen_t* screen);
    bool prepare();
    void flush();
    void sendPlaces();
    void readEvents();
    // Hands the events read while waiting for an answer to the event loop.
    void takeQueuedEvents();
    void dispatchPending();
    void dispatch(const xcb_generic_event_t& event);
    XcbBallSurface* surfaceOf(xcb_window_t window) const;
    // Takes the place the window manager reports for a ball it manages.
    void takeReportedPlace(const xcb_configure_notify_event_t& event);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    xcb_atom_t motifHints_ = XCB_ATOM_NONE;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    xcb_gcontext_t gc_ = 0;
    xcb_visualid_t argbVisual_ = 0;
    xcb_colormap_t argbColormap_ = 0;
    xcb_render_pictformat_t argbFormat_ = 0;
    std::size_t maxRequestBytes_ = 0;
    QByteArray wmClass_;
    QByteArray name_;
    QByteArray machine_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<XcbBallStacker> stacker_;
    QTimer flushTimer_;
    std::deque<XcbReply<xcb_generic_event_t>> pending_;
    std::vector<XcbBallSurface*> surfaces_;
    bool flushDue_ = false;
    // Where the window manager lets managed balls stand, in logical pixels, once it was seen
    // moving one from where it was asked.
    std::optional<QRect> standingArea_;
};

} // namespace platform
