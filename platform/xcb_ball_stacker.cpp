// SPDX-License-Identifier: MIT
#include "platform/xcb_ball_stacker.h"

#include "platform/xcb_ball_surface.h"
#include "platform/xcb_stacking.h"

#include <algorithm>
#include <array>
#include <unistd.h>

namespace platform {

namespace {

// A window manager that keeps restacking windows it does not manage is let be after a few
// tries, rather than answered for ever; one that lifted the balls over its own windows after the
// first placing and after each of those tries gets managed balls.
constexpr int kPutBacks = 3;
constexpr int kLiftsOfALiftingWindowManager = kPutBacks + 1;

} // namespace

XcbBallStacker::XcbBallStacker(xcb_ewmh_connection_t& ewmh, const xcb_screen_t& screen,
                               xcb_atom_t motifHints, std::function<void()> requested)
    : ewmh_(ewmh), c_(ewmh.connection), root_(screen.root),
      rootArea_(0, 0, screen.width_in_pixels, screen.height_in_pixels),
      managedHints_(ewmh, screen.root, motifHints), requested_(std::move(requested)) {
    // Every change of the stacking seen in one turn of the event loop is answered once, and
    // looked at again once it has held still for a moment: window managers restack in several
    // steps.
    restackTimer_.setSingleShot(true);
    restackTimer_.setInterval(0);
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(100);
    for (QTimer* timer : {&restackTimer_, &settleTimer_}) {
        connect(timer, &QTimer::timeout, this, &XcbBallStacker::restack);
    }
}

void XcbBallStacker::add(XcbBallSurface* surface) {
    order_.push_back(surface);
}

void XcbBallStacker::forget(XcbBallSurface* surface) {
    std::erase(order_, surface);
    places_.forget(surface->window());
}

void XcbBallStacker::raise(XcbBallSurface* surface) {
    std::erase(order_, surface);
    order_.push_back(surface);
    schedule();
}

bool XcbBallStacker::anyShown() const {
    return std::any_of(order_.begin(), order_.end(),
                       [](const XcbBallSurface* s) { return s->isVisible(); });
}

bool XcbBallStacker::alwaysOnTop() const {
    return std::any_of(order_.begin(), order_.end(), [](const XcbBallSurface* s) {
        return s->isVisible() && s->inTopMostBand();
    });
}

bool XcbBallStacker::isBall(xcb_window_t window) const {
    return std::any_of(order_.begin(), order_.end(),
                       [&](const XcbBallSurface* s) { return s->window() == window; });
}

bool XcbBallStacker::prepareToMap(XcbBallSurface& surface) {
    // A ball mapped lies above the others until it is first restacked.
    putBelowClients_ = false;
    if (!anyShown()) {
        const xcb_window_t windowManager = WindowManagerCheckWindow(ewmh_, root_);
        if (windowManager != windowManager_) {
            windowManager_ = windowManager;
            lifts_ = 0;
        }
        managed_ = std::find(liftingWindowManagers_.begin(), liftingWindowManagers_.end(),
                             windowManager_) != liftingWindowManagers_.end();
    }
    const uint32_t overrideRedirect = managed_ ? 0 : 1;
    xcb_change_window_attributes(c_, surface.window(), XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    // The window manager reports where it puts a ball it manages.
    surface.watchPlace(managed_);
    if (!managed_) {
        // Some window managers list unmanaged windows among their clients too: the states keep
        // a ball out of any taskbar or pager that reads that list.
        std::array<xcb_atom_t, 2> states{ewmh_._NET_WM_STATE_SKIP_TASKBAR,
                                         ewmh_._NET_WM_STATE_SKIP_PAGER};
        xcb_ewmh_set_wm_state(&ewmh_, surface.window(), static_cast<uint32_t>(states.size()),
                              states.data());
        return true;
    }
    managedHints_.set(surface.window(), surface.inTopMostBand());
    managedHints_.setSize(surface.window(), surface.placeOnScreen(), surface.deviceSize());
    places_.asked(surface.window(), surface.placeOnScreen());
    return QRect(surface.placeOnScreen(), surface.deviceSize()).intersects(rootArea_);
}

void XcbBallStacker::mapped(XcbBallSurface& surface) {
    if (managed_) {
        managedHints_.askOnceMapped(surface.window(), surface.inTopMostBand());
    }
}

void XcbBallStacker::placeSent(const XcbBallSurface& surface) {
    if (managed_) {
        places_.asked(surface.window(), surface.placeOnScreen());
    }
}

bool XcbBallStacker::movedElsewhere(xcb_window_t ball, QPoint reported) {
    return managed_ && places_.movedElsewhere(ball, reported);
}

std::optional<QRect> XcbBallStacker::workArea() const {
    // Both asked at once: one round trip.
    const xcb_get_property_cookie_t desktopCookie = xcb_ewmh_get_current_desktop(&ewmh_, 0);
    const xcb_get_property_cookie_t areasCookie = xcb_ewmh_get_workarea(&ewmh_, 0);
    uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(&ewmh_, desktopCookie, &desktop, nullptr)) {
        desktop = 0;
    }
    xcb_ewmh_get_workarea_reply_t areas{};
    if (!xcb_ewmh_get_workarea_reply(&ewmh_, areasCookie, &areas, nullptr)) {
        return std::nullopt;
    }
    std::optional<QRect> area;
    if (desktop < areas.workarea_len) {
        const xcb_ewmh_geometry_t& g = areas.workarea[desktop];
        area = QRect(static_cast<int>(g.x), static_cast<int>(g.y), static_cast<int>(g.width),
                     static_cast<int>(g.height));
    }
    xcb_ewmh_get_workarea_reply_wipe(&areas);
    if (area && area->isEmpty()) {
        return std::nullopt;
    }
    return area;
}

void XcbBallStacker::sizeChanged(XcbBallSurface& surface) {
    if (managed_) {
        managedHints_.setSize(surface.window(), surface.placeOnScreen(), surface.deviceSize());
    }
}

void XcbBallStacker::shownOrHidden() {
    // The root's structure events come only while a ball is shown: a clock that is not shown
    // hears nothing of other windows.
    const bool watch = anyShown();
    if (watch != watchingRoot_) {
        watchingRoot_ = watch;
        const uint32_t mask = watch ? kRootEvents : uint32_t{XCB_EVENT_MASK_NO_EVENT};
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        requested_();
    }
    schedule();
}

void XcbBallStacker::bandChanged(XcbBallSurface& surface) {
    if (managed_ && surface.isVisible()) {
        managedHints_.setLayer(surface.window(), surface.inTopMostBand());
        requested_();
    }
    schedule();
}

void XcbBallStacker::schedule() {
    fresh_ = true;
    restackTimer_.start();
}

void XcbBallStacker::take(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        // A window becomes a client only once the window manager lists it, which may come after
        // it was mapped.
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (p.window == root_ && p.atom == ewmh_._NET_CLIENT_LIST) {
            schedule();
        }
        return;
    }
    // The first field after the header is the parent, the second the window, in Map, Configure
    // and Circulate events alike.
    const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    if (e.event != root_) {
        return;
    }
    const auto type = event.response_type & 0x7F;
    if (isBall(e.window)) {
        // A ball's moves leave the window below it as it was; a ball restacked by another
        // client (some window managers restack windows they do not manage) is put back. Whose
        // request it was the event does not tell: it carries the number of this connection's
        // last request whoever made the change.
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (type == XCB_MAP_NOTIFY ||
            (type == XCB_CONFIGURE_NOTIFY && configure.above_sibling == expectedBelow(e.window))) {
            return;
        }
        ballMovedByOthers_ = true;
    } else {
        fresh_ = true;
    }
    restackTimer_.start();
    settleTimer_.start();
}

xcb_window_t XcbBallStacker::expectedBelow(xcb_window_t ball) const {
    const auto known = std::find_if(siblings_.begin(), siblings_.end(),
                                    [&](const auto& entry) { return entry.first == ball; });
    return known == siblings_.end() ? xcb_window_t{XCB_WINDOW_NONE} : known->second;
}

void XcbBallStacker::restack() {
    restackNow();
    // The events read meanwhile are handed on, and what was asked goes out.
    requested_();
}

// Decided from the stacking as it is now, whatever happened on the way to it.
void XcbBallStacker::restackNow() {
    const bool fresh = std::exchange(fresh_, false);
    const bool movedByOthers = std::exchange(ballMovedByOthers_, false);
    if (fresh) {
        putBacks_ = 0;
        lifts_ = 0;
    }
    if (!anyShown()) {
        return;
    }
    ScreenStacking screen = ReadStacking(ewmh_, root_, static_cast<uint32_t>(getpid()),
                                         [this](xcb_window_t w) { return isBall(w); });
    StackingSnapshot snapshot{std::move(screen.windows), {}, alwaysOnTop()};
    for (const XcbBallSurface* s : order_) {
        if (s->isVisible()) {
            snapshot.ballOrder.push_back(s->window());
        }
    }
    if (managed_ && snapshot.alwaysOnTop) {
        // The window manager keeps managed balls in the layer above normal windows; the program
        // orders them among themselves only.
        std::erase_if(snapshot.windows,
                      [](const StackedWindow& w) { return w.kind != StackedKind::Ball; });
    }
    std::vector<Restack> restacks = BallRestacks(snapshot);
    if (managed_) {
        restacks = AsRestacksOfManagedBalls(snapshot, restacks);
    }
    const std::vector<uint32_t>& order = screen.children;
    if (restacks.empty()) {
        noteSiblings(order, {});
        return;
    }
    // Balls the program put below a client and found above every one again, moved there by
    // another client while no other window changed: a window manager that does this each time
    // lifts every unmanaged window above its own. One that restacks them while it raises a
    // window does not count.
    if (!managed_ && !fresh && putBelowClients_ && movedByOthers &&
        BallsLiftedAboveClients(snapshot) && ++lifts_ >= kLiftsOfALiftingWindowManager) {
        liftingWindowManagers_.push_back(windowManager_);
        becomeManaged();
        return;
    }
    // Another client moved a ball while nothing else changed: put back a few times only.
    if (!fresh && putBacks_++ >= kPutBacks) {
        noteSiblings(order, {});
        return;
    }
    apply(snapshot, restacks);
    noteSiblings(order, restacks);
    putBelowClients_ = BallsBelongBelowAClient(snapshot);
}

void XcbBallStacker::apply(const StackingSnapshot& snapshot, const std::vector<Restack>& restacks) {
    for (const Restack& r : restacks) {
        if (managed_) {
            Restack asked = r;
            // A restack message names clients, not frames.
            const auto sibling =
                std::find_if(snapshot.windows.begin(), snapshot.windows.end(),
                             [&](const StackedWindow& w) { return w.id == r.sibling; });
            if (sibling != snapshot.windows.end()) {
                asked.sibling = sibling->client;
            }
            managedHints_.requestRestack(asked);
        } else {
            const std::array<uint32_t, 2> values{r.sibling, r.mode == StackMode::Above
                                                                ? uint32_t{XCB_STACK_MODE_ABOVE}
                                                                : uint32_t{XCB_STACK_MODE_BELOW}};
            xcb_configure_window(c_, r.window,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values.data());
        }
    }
    if (managed_) {
        // The window manager restacks managed balls when it gets to it: the stacking is looked
        // at again once it has held still.
        settleTimer_.start();
    }
}

// The order the server will have once it has done the restacks, and so each ball's sibling.
void XcbBallStacker::noteSiblings(std::vector<uint32_t> order,
                                  const std::vector<Restack>& restacks) {
    for (const Restack& r : restacks) {
        std::erase(order, r.window);
        auto at = std::find(order.begin(), order.end(), r.sibling);
        if (r.mode == StackMode::Above && at != order.end()) {
            ++at;
        }
        order.insert(at, r.window);
    }
    siblings_.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (isBall(order[i])) {
            siblings_.emplace_back(order[i], i > 0 ? order[i - 1] : xcb_window_t{XCB_WINDOW_NONE});
        }
    }
}

// The balls are shown again as windows the window manager manages.
void XcbBallStacker::becomeManaged() {
    std::vector<XcbBallSurface*> shown;
    for (XcbBallSurface* s : order_) {
        if (s->isVisible()) {
            shown.push_back(s);
        }
    }
    managed_ = true;
    for (XcbBallSurface* s : shown) {
        s->remap();
    }
    schedule();
    requested_();
}

} // namespace platform
