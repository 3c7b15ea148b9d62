// SPDX-License-Identifier: MIT
#include "platform/xcb_ball_windows.h"

#include "platform/device_pixels.h"
#include "platform/xcb_ball_surface.h"
#include "platform/xcb_ball_visuals.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb_icccm.h>

namespace platform {

namespace {

Qt::MouseButton ButtonOf(uint8_t detail) {
    switch (detail) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    case 8:
        return Qt::BackButton;
    case 9:
        return Qt::ForwardButton;
    default:
        return Qt::NoButton; // the wheel
    }
}

xcb_atom_t InternedAtom(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

std::unique_ptr<XcbBallWindows> XcbBallWindows::open() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<XcbBallWindows> system(new XcbBallWindows(connection, screens.data));
    if (!system->prepare()) {
        return nullptr;
    }
    return system;
}

XcbBallWindows::XcbBallWindows(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {}

XcbBallWindows::~XcbBallWindows() {
    // The notifier watches the connection's socket, which closing the connection frees for
    // reuse: it goes first.
    notifier_.reset();
    stacker_.reset();
    if (ewmhReady_) {
        xcb_ewmh_connection_wipe(&ewmh_);
    }
    // Closing the connection takes its windows, pictures and cursors with it. It stays a bare
    // connection, not an XcbConnection: the ewmh helper above holds it until here.
    xcb_disconnect(connection_);
}

bool XcbBallWindows::prepare() {
    xcb_prefetch_extension_data(connection_, &xcb_shape_id);
    xcb_prefetch_extension_data(connection_, &xcb_render_id);
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    const xcb_intern_atom_cookie_t motifCookie = xcb_intern_atom(
        connection_, 0, static_cast<uint16_t>(qstrlen("_MOTIF_WM_HINTS")), "_MOTIF_WM_HINTS");
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection_, &xcb_shape_id);
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection_, &xcb_render_id);
    xcb_render_query_version_cookie_t renderVersion{};
    xcb_render_query_pict_formats_cookie_t formatsCookie{};
    const bool withRender = render && render->present;
    if (withRender) {
        renderVersion = xcb_render_query_version(connection_, 0, 11);
        formatsCookie = xcb_render_query_pict_formats(connection_);
    }
    ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, ewmhCookies, nullptr) != 0;
    motifHints_ = InternedAtom(connection_, motifCookie);
    if (withRender) {
        XcbReply<xcb_render_query_version_reply_t> version(
            xcb_render_query_version_reply(connection_, renderVersion, nullptr));
        XcbReply<xcb_render_query_pict_formats_reply_t> formats(
            xcb_render_query_pict_formats_reply(connection_, formatsCookie, nullptr));
        argbFormat_ = Argb32PictureFormat(formats.get());
    }
    const xcb_setup_t& setup = *xcb_get_setup(connection_);
    if (!shape || !shape->present || !ewmhReady_) {
        return false;
    }
    argbVisual_ = Argb32Visual(setup, *screen_);
    if (!argbVisual_ && !SuitsRgb32(setup, *screen_)) {
        return false;
    }
    maxRequestBytes_ = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;

    // The windows' pictures are drawn with a context of their depth.
    gc_ = xcb_generate_id(connection_);
    if (argbVisual_) {
        argbColormap_ = xcb_generate_id(connection_);
        xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, argbColormap_, screen_->root,
                            argbVisual_);
        const xcb_pixmap_t sample = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, 32, sample, screen_->root, 1, 1);
        xcb_create_gc(connection_, gc_, sample, 0, nullptr);
        xcb_free_pixmap(connection_, sample);
    } else {
        xcb_create_gc(connection_, gc_, screen_->root, 0, nullptr);
    }

    const QByteArray application = QCoreApplication::applicationName().toLocal8Bit();
    wmClass_ = application + '\0' + application + '\0';
    name_ = QGuiApplication::applicationDisplayName().toUtf8();
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) {
        machine_ = QByteArray(host.data());
    }

    stacker_ = std::make_unique<XcbBallStacker>(ewmh_, *screen_, motifHints_, [this] {
        requested();
        takeQueuedEvents();
    });
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &XcbBallWindows::readEvents);
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &XcbBallWindows::flush);
    requested();
    return true;
}

std::unique_ptr<BallSurface> XcbBallWindows::createBall(BallInput input) {
    auto surface = std::make_unique<XcbBallSurface>(*this, input);
    surfaces_.push_back(surface.get());
    stacker_->add(surface.get());
    return surface;
}

void XcbBallWindows::forget(XcbBallSurface* surface) {
    std::erase(surfaces_, surface);
    stacker_->forget(surface);
}

xcb_window_t XcbBallWindows::createWindow(uint32_t eventMask) const {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_void_cookie_t created{};
    if (argbVisual_) {
        const std::array<uint32_t, 5> values{0, 0, 1, eventMask, argbColormap_};
        created = xcb_create_window_checked(connection_, 32, window, screen_->root, 0, 0, 1, 1, 0,
                                            XCB_WINDOW_CLASS_INPUT_OUTPUT, argbVisual_,
                                            XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL |
                                                XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
                                                XCB_CW_COLORMAP,
                                            values.data());
    } else {
        const std::array<uint32_t, 3> values{0, 1, eventMask};
        created = xcb_create_window_checked(
            connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
            XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
    }
    CheckInDebugBuilds(connection_, created, "creating a ball window");

    // What compositors and tools read of a window no window manager looks after.
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_icccm_set_wm_class(connection_, window, static_cast<uint32_t>(wmClass_.size()),
                           wmClass_.constData());
    const QByteArray latin1 = QString::fromUtf8(name_).toLatin1();
    xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8,
                          static_cast<uint32_t>(latin1.size()), latin1.constData());
    xcb_ewmh_set_wm_name(ewmh, window, static_cast<uint32_t>(name_.size()), name_.constData());
    xcb_icccm_set_wm_client_machine(connection_, window, XCB_ATOM_STRING, 8,
                                    static_cast<uint32_t>(machine_.size()), machine_.constData());
    xcb_ewmh_set_wm_pid(ewmh, window, static_cast<uint32_t>(getpid()));
    // No shadow or animation: a compositor treats it as a small tool window.
    std::array<xcb_atom_t, 1> type{ewmh_._NET_WM_WINDOW_TYPE_UTILITY};
    xcb_ewmh_set_wm_window_type(ewmh, window, static_cast<uint32_t>(type.size()), type.data());
    return window;
}

void XcbBallWindows::upload(xcb_drawable_t target, xcb_gcontext_t gc, uint8_t depth,
                            const QImage& image) const {
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    const std::size_t header = 28;
    const int rowsPerRequest = std::max(
        1, static_cast<int>((maxRequestBytes_ - header) / std::max<std::size_t>(stride, 1)));
    for (int y = 0; y < image.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, image.height() - y);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, target, gc,
                      static_cast<uint16_t>(image.width()), static_cast<uint16_t>(rows), 0,
                      static_cast<int16_t>(y), 0, depth, static_cast<uint32_t>(stride * rows),
                      image.constScanLine(y));
    }
}

xcb_cursor_t XcbBallWindows::createCursor(const QImage& picture, QPoint hotSpot) const {
    if (argbFormat_ == 0 || picture.isNull()) {
        return XCB_CURSOR_NONE;
    }
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 32, pixmap, screen_->root, static_cast<uint16_t>(argb.width()),
                      static_cast<uint16_t>(argb.height()));
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    upload(pixmap, gc, 32, argb);
    const xcb_render_picture_t rendered = xcb_generate_id(connection_);
    xcb_render_create_picture(connection_, rendered, pixmap, argbFormat_, 0, nullptr);
    const xcb_cursor_t cursor = xcb_generate_id(connection_);
    xcb_render_create_cursor(connection_, cursor, rendered, static_cast<uint16_t>(hotSpot.x()),
                             static_cast<uint16_t>(hotSpot.y()));
    xcb_render_free_picture(connection_, rendered);
    xcb_free_gc(connection_, gc);
    xcb_free_pixmap(connection_, pixmap);
    return cursor;
}

void XcbBallWindows::requested() {
    flushDue_ = true;
    if (!flushTimer_.isActive()) {
        flushTimer_.start();
    }
}

void XcbBallWindows::flush() {
    if (!flushDue_) {
        return;
    }
    flushDue_ = false;
    sendPlaces();
    xcb_flush(connection_);
    for (XcbBallSurface* surface : surfaces_) {
        surface->flushed();
    }
}

// The balls' moves go out together, with the root's structure events off around them: the server
// would tell this connection of each of its own moves, and waking the program for them on every
// tick would cost as much as the tick. X does not promise that no other client's request falls
// between them: a restack in that moment goes unheard, and the balls answer it with the next
// change of the stacking, from a fresh look at the whole of it.
void XcbBallWindows::sendPlaces() {
    if (std::none_of(surfaces_.begin(), surfaces_.end(),
                     [](const XcbBallSurface* s) { return s->placeDue(); })) {
        return;
    }
    const bool watching = stacker_->watchingRoot();
    const auto watchRoot = [&](uint32_t mask) {
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    };
    if (watching) {
        watchRoot(XCB_EVENT_MASK_NO_EVENT);
    }
    for (XcbBallSurface* surface : surfaces_) {
        surface->sendPlace();
    }
    if (watching) {
        watchRoot(XcbBallStacker::kRootEvents);
    }
}

void XcbBallWindows::sync() {
    flushDue_ = true;
    flush();
    flushTimer_.stop();
    XcbReply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    takeQueuedEvents();
}

void XcbBallWindows::takeQueuedEvents() {
    // Events read while waiting for an answer wait in the connection's queue, unseen by the
    // socket's notifier: left there, a window manager's last restack would be heard only when
    // the server next sends something.
    bool queued = false;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        pending_.emplace_back(event);
        queued = true;
    }
    if (queued) {
        QMetaObject::invokeMethod(this, &XcbBallWindows::dispatchPending, Qt::QueuedConnection);
    }
}

void XcbBallWindows::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        pending_.emplace_back(event);
    }
    if (xcb_connection_has_error(connection_)) {
        // The server is gone; Qt's own connection ends the program.
        notifier_->setEnabled(false);
    }
    dispatchPending();
}

void XcbBallWindows::dispatchPending() {
    // A press may start a show that runs its own event loop and reads on from here.
    while (!pending_.empty()) {
        const XcbReply<xcb_generic_event_t> event = std::move(pending_.front());
        pending_.pop_front();
        const auto type = event->response_type & 0x7F;
        if (type == XCB_MOTION_NOTIFY && !pending_.empty() &&
            (pending_.front()->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
            continue; // only the latest place of the pointer matters
        }
        dispatch(*event);
    }
}

XcbBallSurface* XcbBallWindows::surfaceOf(xcb_window_t window) const {
    const auto at = std::find_if(surfaces_.begin(), surfaces_.end(),
                                 [&](const XcbBallSurface* s) { return s->window() == window; });
    return at == surfaces_.end() ? nullptr : *at;
}

void XcbBallWindows::dispatch(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
        XcbBallSurface* surface = surfaceOf(e.event);
        const Qt::MouseButton button = ButtonOf(e.detail);
        if (!surface || surface->input() == BallInput::None || button == Qt::NoButton) {
            return;
        }
        const QPoint at = ToLogicalPixels(QPoint(e.root_x, e.root_y));
        if ((event.response_type & 0x7F) == XCB_BUTTON_PRESS) {
            emit surface->pressed(button, at);
        } else {
            emit surface->released(button, at);
        }
        return;
    }
    case XCB_MOTION_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        if (XcbBallSurface* surface = surfaceOf(e.event)) {
            emit surface->moved(ToLogicalPixels(QPoint(e.root_x, e.root_y)));
        }
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (e.event != screen_->root) {
            // Only the window manager's own report of a framed ball names a place on the screen.
            if ((event.response_type & 0x80) != 0) {
                takeReportedPlace(e);
            }
            return;
        }
        stacker_->take(event);
        return;
    }
    case XCB_MAP_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_PROPERTY_NOTIFY:
        // Seen on the root while a ball is shown: a window was shown or restacked, or the list
        // of clients changed.
        stacker_->take(event);
        return;
    default:
        return; // errors of requests that failed change nothing
    }
}

void XcbBallWindows::takeReportedPlace(const xcb_configure_notify_event_t& event) {
    if (!surfaceOf(event.window) ||
        !stacker_->movedElsewhere(event.window, QPoint(event.x, event.y))) {
        return;
    }
    // It keeps the windows it manages out of some strip of the screen, which it names as the
    // work area's edge.
    const std::optional<QRect> device = stacker_->workArea();
    takeQueuedEvents();
    std::optional<QRect> area;
    if (device) {
        area = QRect(ToLogicalPixels(device->topLeft()),
                     ToLogicalPixels(device->bottomRight() + QPoint(1, 1)) - QPoint(1, 1));
    }
    if (area != standingArea_) {
        standingArea_ = area;
        standingAreaChanged();
    }
}

std::optional<QRect> XcbBallWindows::standingArea() const {
    return stacker_->managed() ? standingArea_ : std::nullopt;
}

std::unique_ptr<BallWindowSystem> OpenXcbBallWindows() {
    return XcbBallWindows::open();
}

} // namespace platform
