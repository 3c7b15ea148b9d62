// SPDX-License-Identifier: MIT
#include "platform/xcb_managed_balls.h"

#include <algorithm>
#include <array>
#include <vector>
#include <xcb/xcb_icccm.h>

namespace platform {

void ManagedBallHints::set(xcb_window_t window, bool alwaysOnTop) const {
    xcb_connection_t* c = ewmh_.connection;
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 0);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(c, window, &hints);
    // Decorations given, none of them.
    constexpr uint32_t kMotifDecorations = 2;
    const std::array<uint32_t, 5> motif{kMotifDecorations, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motifHints_, motifHints_, 32,
                        static_cast<uint32_t>(motif.size()), motif.data());
    // In the layer above normal windows with always-on-top on; with it off among normal windows,
    // where the program stacks them below every other: some window managers keep a window of
    // their own over the layer below.
    std::vector<xcb_atom_t> states{ewmh_._NET_WM_STATE_SKIP_TASKBAR, ewmh_._NET_WM_STATE_SKIP_PAGER,
                                   ewmh_._NET_WM_STATE_STICKY};
    if (alwaysOnTop) {
        states.push_back(ewmh_._NET_WM_STATE_ABOVE);
    }
    xcb_ewmh_set_wm_state(&ewmh_, window, static_cast<uint32_t>(states.size()), states.data());
    constexpr uint32_t kEveryWorkspace = 0xFFFFFFFF;
    xcb_ewmh_set_wm_desktop(&ewmh_, window, kEveryWorkspace);
    xcb_ewmh_set_wm_user_time(&ewmh_, window, 0);
}

void ManagedBallHints::setSize(xcb_window_t window, QPoint topLeft, QSize size) const {
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, topLeft.x(), topLeft.y());
    hints.flags |= XCB_ICCCM_SIZE_HINT_P_POSITION;
    xcb_icccm_size_hints_set_size(&hints, 1, size.width(), size.height());
    xcb_icccm_size_hints_set_min_size(&hints, size.width(), size.height());
    xcb_icccm_size_hints_set_max_size(&hints, size.width(), size.height());
    xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_STATIC);
    xcb_icccm_set_wm_normal_hints(ewmh_.connection, window, &hints);
}

void ManagedBallHints::setLayer(xcb_window_t window, bool alwaysOnTop) const {
    xcb_ewmh_request_change_wm_state(
        &ewmh_, 0, window, XCB_EWMH_WM_STATE_REMOVE, ewmh_._NET_WM_STATE_BELOW,
        alwaysOnTop ? xcb_atom_t{0} : ewmh_._NET_WM_STATE_ABOVE, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    if (alwaysOnTop) {
        xcb_ewmh_request_change_wm_state(&ewmh_, 0, window, XCB_EWMH_WM_STATE_ADD,
                                         ewmh_._NET_WM_STATE_ABOVE, 0,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    }
}

void ManagedBallHints::askOnceMapped(xcb_window_t window, bool alwaysOnTop) const {
    constexpr uint32_t kEveryWorkspace = 0xFFFFFFFF;
    xcb_ewmh_request_change_wm_desktop(&ewmh_, 0, window, kEveryWorkspace,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_ewmh_request_change_wm_state(&ewmh_, 0, window, XCB_EWMH_WM_STATE_ADD,
                                     ewmh_._NET_WM_STATE_STICKY, ewmh_._NET_WM_STATE_SKIP_TASKBAR,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_ewmh_request_change_wm_state(&ewmh_, 0, window, XCB_EWMH_WM_STATE_ADD,
                                     ewmh_._NET_WM_STATE_SKIP_PAGER, 0,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    // Refused the focus it never asked for, it asks for no attention either.
    xcb_ewmh_request_change_wm_state(&ewmh_, 0, window, XCB_EWMH_WM_STATE_REMOVE,
                                     ewmh_._NET_WM_STATE_DEMANDS_ATTENTION, 0,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    setLayer(window, alwaysOnTop);
}

void ManagedBallHints::requestRestack(const Restack& restack) const {
    constexpr uint32_t kFromPager = 2;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = restack.window;
    message.type = ewmh_._NET_RESTACK_WINDOW;
    message.data.data32[0] = kFromPager;
    message.data.data32[1] = restack.sibling;
    message.data.data32[2] =
        restack.mode == StackMode::Above ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
    xcb_send_event(ewmh_.connection, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

namespace {
// The places asked of a ball kept unreported: a hand ball is moved once a second, and the window
// manager reports each move within a moment.
constexpr std::size_t kAsksKept = 8;
} // namespace

std::deque<QPoint>* ManagedBallPlaces::asksOf(xcb_window_t ball) {
    const auto at = std::find_if(asks_.begin(), asks_.end(),
                                 [&](const auto& entry) { return entry.first == ball; });
    return at == asks_.end() ? nullptr : &at->second;
}

void ManagedBallPlaces::asked(xcb_window_t ball, QPoint place) {
    std::deque<QPoint>* asks = asksOf(ball);
    if (!asks) {
        asks = &asks_.emplace_back(ball, std::deque<QPoint>{}).second;
    }
    asks->push_back(place);
    if (asks->size() > kAsksKept) {
        asks->pop_front();
    }
}

bool ManagedBallPlaces::movedElsewhere(xcb_window_t ball, QPoint reported) {
    std::deque<QPoint>* asks = asksOf(ball);
    if (!asks || asks->empty()) {
        return false; // reported again, or before any place was asked
    }
    const auto at = std::find(asks->begin(), asks->end(), reported);
    if (at == asks->end()) {
        asks->clear();
        return true;
    }
    // The places asked before were passed over; this one may be reported again, as the window
    // manager restacks the ball or answers a later request.
    asks->erase(asks->begin(), at);
    return false;
}

void ManagedBallPlaces::forget(xcb_window_t ball) {
    std::erase_if(asks_, [&](const auto& entry) { return entry.first == ball; });
}

} // namespace platform
