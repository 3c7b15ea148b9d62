// SPDX-License-Identifier: MIT
#include "platform/ball_window_system.h"

#include "platform/xcb_handles.h"
#include "platform/xcb_pixels.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/render.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

// The ball windows on a connection of their own. Qt's windows on its connection would answer
// every move with a property change and a round trip; these windows ask the server for no
// exposure, structure or property events: the server paints each window from its background
// picture by itself, a move is one request, and everything asked in one turn of the event loop
// goes out in one flush.
//
// They are override-redirect windows: no window manager places, frames, lists or stacks them, so
// they stand exactly where the clock puts them under every one, on every workspace, in no
// taskbar, pager or switcher. Their stacking is the program's, kept as a window manager would
// keep it: in the topmost band they are put back above the other programs' managed windows
// whenever the stacking of the screen changes; outside it a window that comes to the top goes
// above them, as it would above any other window. Either way they stay below the unmanaged
// windows above the managed ones (menus, tooltips, the stage).
//
// Metacity puts every override-redirect window that another client stacks below one of its
// windows back above them all. Under it the balls are managed windows instead, with the hints
// that keep them in place, undecorated, unfocused, on every workspace and out of its taskbar and
// pager, and the same stacking by the program, asked of metacity the way a pager asks. It is told
// by its name, read when the clock is shown.

namespace platform {

namespace {

// The face places the balls in Qt's logical pixels; X counts device pixels. On a scaled screen
// Qt keeps each screen's corner and scales what lies in it.
QPoint ToDevicePixels(QPoint logical) {
    const QScreen* screen = QGuiApplication::screenAt(logical);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;
    if (ratio == 1) {
        return logical;
    }
    const QPoint corner = screen->geometry().topLeft();
    return corner + ((logical - corner) * ratio);
}

QPoint ToLogicalPixels(QPoint device) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect logical = screen->geometry();
        const QRect native(logical.topLeft(), logical.size() * ratio);
        if (native.contains(device)) {
            return ratio == 1 ? device : logical.topLeft() + ((device - logical.topLeft()) / ratio);
        }
    }
    return device;
}

bool FitsInt16(int v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// A visual of 32-bit 0xAARRGGBB pixels in the host's byte order, or 0 where the server has
// none. A compositor shows such a window's transparent corners as the desktop behind them.
xcb_visualid_t Argb32Visual(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    const bool hostLittle = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittle) {
        return 0;
    }
    bool pixels32 = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == 32) {
            pixels32 = formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
        }
    }
    if (!pixels32) {
        return 0;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) {
            continue;
        }
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& v = *visuals.data;
            if (v._class == XCB_VISUAL_CLASS_TRUE_COLOR && v.red_mask == 0xFF0000 &&
                v.green_mask == 0xFF00 && v.blue_mask == 0xFF) {
                return v.visual_id;
            }
        }
    }
    return 0;
}

// The picture as the window shows it: the same pixels inside the ellipse, opaque, and fully
// transparent outside it.
QImage WithTransparentCorners(const QImage& rgb32, const QRegion& ellipse) {
    QImage argb(rgb32.size(), QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::transparent);
    for (const QRect& r : ellipse) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(rgb32.constScanLine(y)) + r.left();
            auto* to = reinterpret_cast<uint32_t*>(argb.scanLine(y)) + r.left();
            std::transform(from, from + r.width(), to, [](uint32_t p) { return p | 0xFF000000u; });
        }
    }
    return argb;
}

class XcbBallSurface;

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
    const xcb_screen_t& screen() const { return *screen_; }
    // The depth and visual of the ball windows and their pictures.
    uint8_t depth() const { return argbVisual_ ? 32 : screen_->root_depth; }
    bool withAlpha() const { return argbVisual_ != 0; }
    xcb_window_t createWindow(uint32_t eventMask) const;
    xcb_gcontext_t gc() const { return gc_; }
    void upload(xcb_drawable_t target, xcb_gcontext_t gc, uint8_t depth, const QImage& image) const;
    xcb_cursor_t createCursor(const QImage& picture, QPoint hotSpot) const;

    // A request was made: it goes out with everything else asked in this turn of the event loop.
    void requested() {
        flushDue_ = true;
        if (!flushTimer_.isActive()) {
            flushTimer_.start();
        }
    }
    // Sends what is asked and waits until the server has done it.
    void sync();
    // Hands the events read while waiting for an answer to the event loop.
    void takeQueuedEvents();
    void forget(XcbBallSurface* surface);
    // The surface goes in front of the other balls, and the balls above the other windows.
    void raise(XcbBallSurface* surface);
    // Readies a hidden ball's window to be shown: unmanaged, or managed under a window manager
    // that keeps no unmanaged window below its own.
    void prepareToMap(xcb_window_t window, QPoint topLeft, QSize size);
    // Fixes the size of a managed ball's window before it is resized.
    void setManagedSize(xcb_window_t window, QPoint topLeft, QSize size);
    // A ball entered or left the topmost band, or was shown or hidden.
    void stackingChanged();

  private:
    XcbBallWindows(xcb_connection_t* connection, xcb_screen_t* screen);
    bool prepare();
    void flush();
    void sendPlaces();
    void readEvents();
    void dispatchPending();
    void dispatch(const xcb_generic_event_t& event);
    XcbBallSurface* surfaceOf(xcb_window_t window) const;
    bool anyInTopMostBand() const;
    void restack();
    bool holdsClient(xcb_window_t window, int depth = 2) const;
    void stack(const std::vector<xcb_window_t>& balls, xcb_window_t sibling, uint32_t mode,
               std::vector<xcb_window_t>& order);
    void requestRestack(xcb_window_t window, xcb_window_t sibling, uint32_t mode) const;
    void stackingMoved();
    bool mayRestackAgain();
    xcb_window_t expectedBelow(xcb_window_t ball) const;
    bool windowManagerLiftsUnmanaged() const;
    void setManagedHints(xcb_window_t window) const;
    void setSizeHints(xcb_window_t window, QPoint topLeft, QSize size) const;

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t motifHints_ = XCB_ATOM_NONE;
    // Whether the balls shown now are windows the window manager manages.
    bool managed_ = false;
    std::vector<xcb_window_t> withManagedHints_;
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
    QTimer flushTimer_;
    QTimer restackTimer_;
    QTimer settleTimer_;
    bool watchingRoot_ = false;
    // The balls are to go above every managed window once, as a shown window does.
    bool raiseDue_ = false;
    // The managed window on top when the balls were last stacked, and whether they were raised
    // over it.
    xcb_window_t lastTop_ = XCB_WINDOW_NONE;
    bool raisedOverTop_ = false;
    // How often the balls were put back since that window came to the top.
    int restacksAgainstOthers_ = 0;
    // The other windows shown or restacked since the balls were last stacked.
    std::vector<xcb_window_t> changed_;
    // The window right below each ball once the server has done what it was asked: a ball's
    // structure event that names another was restacked, not moved.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> siblings_;
    std::deque<XcbReply<xcb_generic_event_t>> pending_;
    std::vector<XcbBallSurface*> surfaces_;
    std::vector<XcbBallSurface*> stacking_; // bottom to top
    bool flushDue_ = false;
};

class XcbBallSurface final : public BallSurface {
  public:
    XcbBallSurface(XcbBallWindows& system, BallInput input);
    ~XcbBallSurface() override;

    xcb_window_t window() const { return window_; }
    BallInput input() const { return input_; }
    // The flush carried what the window shows.
    // The move asked since the last flush, if any, and sending it.
    bool placeDue() const { return placeDue_.has_value(); }
    void sendPlace();
    void flushed() {
        if (paintDue_ && mapped_) {
            ++paintCount_;
        }
        paintDue_ = false;
    }

    void setPicture(const QImage& picture) override;
    void moveTo(QPoint topLeft) override;
    QPoint position() const override { return position_; }
    // In logical pixels, as the face counts; size_ is the window's in device pixels.
    QSize size() const override { return logicalSize_; }
    void show() override;
    void hide() override;
    bool isVisible() const override { return mapped_; }
    void raise() override { system_.raise(this); }
    void setTopMostBand(bool on) override;
    bool inTopMostBand() const override { return above_; }
    void setPointer(const QImage& picture, QPoint hotSpot) override;
    int paintCount() const override { return paintCount_; }
    void repaint() override;

  private:
    // The pixmap kept for a picture shown before, or none.
    xcb_pixmap_t keptPixmap(qint64 pictureKey) const;
    void keep(qint64 pictureKey, xcb_pixmap_t pixmap);
    void forgetPixmaps();

    XcbBallWindows& system_;
    xcb_connection_t* c_;
    BallInput input_;
    xcb_window_t window_;
    QPoint position_;
    std::optional<QPoint> placeDue_; // in device pixels
    QPoint placeOnScreen_;           // in device pixels
    QSize logicalSize_;
    QSize size_{1, 1};
    QRegion shape_;
    bool mapped_ = false;
    bool above_ = false;
    bool paintDue_ = false;
    int paintCount_ = 0;
    // The pictures shown lately, by their QImage::cacheKey(), oldest first: a hand ball's numbers
    // come round every minute, and showing a kept one sends a few bytes instead of the picture.
    std::deque<std::pair<qint64, xcb_pixmap_t>> pixmaps_;
};

void XcbBallWindows::forget(XcbBallSurface* surface) {
    std::erase(surfaces_, surface);
    std::erase(stacking_, surface);
    std::erase(withManagedHints_, surface->window());
}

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
    if (ewmhReady_) {
        xcb_ewmh_connection_wipe(&ewmh_);
    }
    // Closing the connection takes its windows, pictures and cursors with it. It stays a bare
    // connection, not an XcbConnection: the ewmh helper above holds it until here.
    xcb_disconnect(connection_);
}

// Without an alpha channel the pictures are uploaded as they are in memory, in the root's depth
// and visual.
bool SuitsRgb32(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    return TakesRgb32(setup, screen.root_depth, screen.root_visual);
}

bool XcbBallWindows::prepare() {
    xcb_prefetch_extension_data(connection_, &xcb_shape_id);
    xcb_prefetch_extension_data(connection_, &xcb_render_id);
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    const xcb_intern_atom_cookie_t wmStateCookie =
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(qstrlen("WM_STATE")), "WM_STATE");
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
    XcbReply<xcb_intern_atom_reply_t> wmState(
        xcb_intern_atom_reply(connection_, wmStateCookie, nullptr));
    wmState_ = wmState ? wmState->atom : xcb_atom_t{XCB_ATOM_NONE};
    XcbReply<xcb_intern_atom_reply_t> motif(
        xcb_intern_atom_reply(connection_, motifCookie, nullptr));
    motifHints_ = motif ? motif->atom : xcb_atom_t{XCB_ATOM_NONE};
    if (withRender) {
        XcbReply<xcb_render_query_version_reply_t> version(
            xcb_render_query_version_reply(connection_, renderVersion, nullptr));
        XcbReply<xcb_render_query_pict_formats_reply_t> formats(
            xcb_render_query_pict_formats_reply(connection_, formatsCookie, nullptr));
        for (auto it = formats ? xcb_render_query_pict_formats_formats_iterator(formats.get())
                               : xcb_render_pictforminfo_iterator_t{};
             it.rem > 0; xcb_render_pictforminfo_next(&it)) {
            const xcb_render_pictforminfo_t& f = *it.data;
            const xcb_render_directformat_t& d = f.direct;
            if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 32 && d.alpha_shift == 24 &&
                d.alpha_mask == 0xFF && d.red_shift == 16 && d.red_mask == 0xFF &&
                d.green_shift == 8 && d.green_mask == 0xFF && d.blue_shift == 0 &&
                d.blue_mask == 0xFF) {
                argbFormat_ = f.id;
            }
        }
    }
    const xcb_setup_t& setup = *xcb_get_setup(connection_);
    if (!shape || !shape->present || !ewmhReady_ || wmState_ == XCB_ATOM_NONE) {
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

    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &XcbBallWindows::readEvents);
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &XcbBallWindows::flush);
    // Every change of the stacking seen in one turn of the event loop is answered once, and
    // looked at again once it has held still for a moment: window managers restack a window
    // they raise in several steps.
    restackTimer_.setSingleShot(true);
    restackTimer_.setInterval(0);
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(100);
    for (QTimer* timer : {&restackTimer_, &settleTimer_}) {
        connect(timer, &QTimer::timeout, this, [this] {
            restack();
            takeQueuedEvents();
        });
    }
    requested();
    return true;
}

std::unique_ptr<BallSurface> XcbBallWindows::createBall(BallInput input) {
    auto surface = std::make_unique<XcbBallSurface>(*this, input);
    surfaces_.push_back(surface.get());
    stacking_.push_back(surface.get());
    return surface;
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
    xcb_icccm_set_wm_class(connection_, window, static_cast<uint32_t>(wmClass_.size()),
                           wmClass_.constData());
    const QByteArray latin1 = QString::fromUtf8(name_).toLatin1();
    xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8,
                          static_cast<uint32_t>(latin1.size()), latin1.constData());
    xcb_ewmh_set_wm_name(const_cast<xcb_ewmh_connection_t*>(&ewmh_), window,
                         static_cast<uint32_t>(name_.size()), name_.constData());
    xcb_icccm_set_wm_client_machine(connection_, window, XCB_ATOM_STRING, 8,
                                    static_cast<uint32_t>(machine_.size()), machine_.constData());
    xcb_ewmh_set_wm_pid(const_cast<xcb_ewmh_connection_t*>(&ewmh_), window,
                        static_cast<uint32_t>(getpid()));
    // No shadow or animation: a compositor treats it as a small tool window.
    std::array<xcb_atom_t, 1> type{ewmh_._NET_WM_WINDOW_TYPE_UTILITY};
    xcb_ewmh_set_wm_window_type(const_cast<xcb_ewmh_connection_t*>(&ewmh_), window,
                                static_cast<uint32_t>(type.size()), type.data());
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
// tick would cost as much as the tick. The requests reach the server in one write and it runs
// them in one go, so no other client's restack falls in between.
void XcbBallWindows::sendPlaces() {
    if (std::none_of(surfaces_.begin(), surfaces_.end(),
                     [](const XcbBallSurface* s) { return s->placeDue(); })) {
        return;
    }
    const auto watchRoot = [&](uint32_t mask) {
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    };
    if (watchingRoot_) {
        watchRoot(XCB_EVENT_MASK_NO_EVENT);
    }
    for (XcbBallSurface* surface : surfaces_) {
        surface->sendPlace();
    }
    if (watchingRoot_) {
        watchRoot(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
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

void XcbBallWindows::dispatch(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7F) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
        XcbBallSurface* surface = surfaceOf(e.event);
        const Qt::MouseButton button = ButtonOf(e.detail);
        if (!surface || button == Qt::NoButton) {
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
    case XCB_MAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: {
        // Seen on the root while a ball is shown: another window was shown or restacked. The
        // first field after the header is the parent, the second the window in all three.
        const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (e.event != screen_->root) {
            return;
        }
        if (surfaceOf(e.window)) {
            // A ball's moves leave the window below it as it was; a ball restacked by another
            // client (some window managers restack windows they do not manage) is put back.
            // Whose request it was the event does not tell: it carries the number of this
            // connection's last request whoever made the change.
            const auto type = event.response_type & 0x7F;
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (type == XCB_MAP_NOTIFY || (type == XCB_CONFIGURE_NOTIFY &&
                                           configure.above_sibling == expectedBelow(e.window))) {
                return;
            }
            stackingMoved();
            return;
        }
        changed_.push_back(e.window);
        stackingMoved();
        return;
    }
    default:
        return; // errors of requests that failed change nothing
    }
}

uint32_t EventMaskOf(BallInput input) {
    switch (input) {
    case BallInput::None:
        return XCB_EVENT_MASK_NO_EVENT;
    case BallInput::Buttons:
        return XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
    case BallInput::ButtonsAndDrag:
        return XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
               XCB_EVENT_MASK_BUTTON_MOTION;
    }
    return XCB_EVENT_MASK_NO_EVENT;
}

XcbBallSurface::XcbBallSurface(XcbBallWindows& system, BallInput input)
    : system_(system), c_(system.connection()), input_(input),
      window_(system.createWindow(EventMaskOf(input))) {
    system_.requested();
}

XcbBallSurface::~XcbBallSurface() {
    system_.forget(this);
    forgetPixmaps();
    xcb_destroy_window(c_, window_);
    system_.requested();
}

void XcbBallSurface::setPicture(const QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    logicalSize_ = picture.deviceIndependentSize().toSize();
    if (picture.size() != size_ || shape_.isEmpty()) {
        forgetPixmaps();
        size_ = picture.size();
        system_.setManagedSize(window_, placeOnScreen_, size_);
        shape_ = QRegion(0, 0, size_.width(), size_.height(), QRegion::Ellipse);
        const std::array<uint32_t, 2> extent{static_cast<uint32_t>(size_.width()),
                                             static_cast<uint32_t>(size_.height())};
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             extent.data());
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& r : shape_) {
            rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                             static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
        }
        // Round also where no compositor shows the alpha channel.
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
    }
    // Each picture gets a pixmap of its own that is never drawn into again: drawing into a
    // window's background pixmap afterwards is not guaranteed to show.
    const qint64 pictureKey = picture.cacheKey();
    xcb_pixmap_t pixmap = keptPixmap(pictureKey);
    if (pixmap == XCB_PIXMAP_NONE) {
        QImage image = picture.convertToFormat(QImage::Format_RGB32);
        if (system_.withAlpha()) {
            image = WithTransparentCorners(image, shape_);
        }
        pixmap = xcb_generate_id(c_);
        xcb_create_pixmap(c_, system_.depth(), pixmap, window_,
                          static_cast<uint16_t>(size_.width()),
                          static_cast<uint16_t>(size_.height()));
        system_.upload(pixmap, system_.gc(), system_.depth(), image);
        keep(pictureKey, pixmap);
    }
    xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
    paintDue_ = true;
    system_.requested();
}

xcb_pixmap_t XcbBallSurface::keptPixmap(qint64 pictureKey) const {
    const auto kept = std::find_if(pixmaps_.begin(), pixmaps_.end(),
                                   [&](const auto& entry) { return entry.first == pictureKey; });
    return kept == pixmaps_.end() ? xcb_pixmap_t{XCB_PIXMAP_NONE} : kept->second;
}

// As many pictures as fit in a budget of the server's memory, and always the one shown.
void XcbBallSurface::keep(qint64 pictureKey, xcb_pixmap_t pixmap) {
    constexpr qint64 kBudgetBytes = 1 << 20;
    const qint64 pictureBytes = qint64{size_.width()} * size_.height() * 4;
    const auto most = static_cast<std::size_t>(std::max<qint64>(1, kBudgetBytes / pictureBytes));
    pixmaps_.emplace_back(pictureKey, pixmap);
    while (pixmaps_.size() > most) {
        xcb_free_pixmap(c_, pixmaps_.front().second);
        pixmaps_.pop_front();
    }
}

void XcbBallSurface::forgetPixmaps() {
    for (const auto& [key, pixmap] : pixmaps_) {
        xcb_free_pixmap(c_, pixmap);
    }
    pixmaps_.clear();
}

void XcbBallSurface::moveTo(QPoint topLeft) {
    if (topLeft == position_) {
        return;
    }
    const QPoint device = ToDevicePixels(topLeft);
    if (!FitsInt16(device.x()) || !FitsInt16(device.y())) {
        return;
    }
    position_ = topLeft;
    placeDue_ = device;
    placeOnScreen_ = device;
    system_.requested();
}

void XcbBallSurface::sendPlace() {
    if (!placeDue_) {
        return;
    }
    const std::array<uint32_t, 2> place{static_cast<uint32_t>(placeDue_->x()),
                                        static_cast<uint32_t>(placeDue_->y())};
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    placeDue_.reset();
}

void XcbBallSurface::show() {
    if (!mapped_) {
        sendPlace(); // shown where it was put, not first where it was
        system_.prepareToMap(window_, placeOnScreen_, size_);
        xcb_map_window(c_, window_);
        mapped_ = true;
        paintDue_ = true;
        system_.stackingChanged();
    }
    raise();
}

void XcbBallSurface::hide() {
    if (!mapped_) {
        return;
    }
    xcb_unmap_window(c_, window_);
    mapped_ = false;
    system_.stackingChanged();
    system_.requested();
}

void XcbBallSurface::setTopMostBand(bool on) {
    if (above_ == on) {
        return;
    }
    above_ = on;
    system_.stackingChanged();
}

void XcbBallSurface::setPointer(const QImage& picture, QPoint hotSpot) {
    const xcb_cursor_t cursor = system_.createCursor(picture, hotSpot);
    if (cursor == XCB_CURSOR_NONE) {
        return;
    }
    xcb_change_window_attributes(c_, window_, XCB_CW_CURSOR, &cursor);
    xcb_free_cursor(c_, cursor);
    system_.requested();
}

void XcbBallSurface::repaint() {
    xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
    paintDue_ = true;
    system_.sync();
}

bool XcbBallWindows::anyInTopMostBand() const {
    return std::any_of(surfaces_.begin(), surfaces_.end(), [](const XcbBallSurface* s) {
        return s->isVisible() && s->inTopMostBand();
    });
}

void XcbBallWindows::raise(XcbBallSurface* surface) {
    std::erase(stacking_, surface);
    stacking_.push_back(surface);
    raiseDue_ = true;
    restackTimer_.start();
}

void XcbBallWindows::stackingChanged() {
    // The root's structure events come only while a ball is shown: a clock that is not shown
    // hears nothing of other windows.
    const bool watch = std::any_of(surfaces_.begin(), surfaces_.end(),
                                   [](const XcbBallSurface* s) { return s->isVisible(); });
    if (watch != watchingRoot_) {
        watchingRoot_ = watch;
        const uint32_t mask = watch ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        requested();
    }
    if (anyInTopMostBand()) {
        restackTimer_.start();
    }
}

// Whether a window no window manager redirects holds a managed client all the same: some window
// managers frame their clients in override-redirect windows, which carry the client's WM_STATE
// on a window inside, one or two levels down.
bool XcbBallWindows::holdsClient(xcb_window_t window, int depth) const {
    XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, wmState_, XCB_ATOM_ANY, 0, 0),
        nullptr));
    if (state && state->type != XCB_ATOM_NONE) {
        return true;
    }
    if (depth == 0) {
        return false;
    }
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    return std::any_of(children, children + count,
                       [&](xcb_window_t child) { return holdsClient(child, depth - 1); });
}

// Stacks the balls and makes the same moves in order, the stacking of the screen bottom to top.
void XcbBallWindows::stack(const std::vector<xcb_window_t>& balls, xcb_window_t sibling,
                           uint32_t mode, std::vector<xcb_window_t>& order) {
    // The first ball goes above or below the sibling, each next one right above the one before,
    // so that each ball's structure event names the window that stays below it. With nothing
    // managed to stand against, the first ball keeps its place: below it may lie a window
    // manager's own window that covers the screen.
    for (const xcb_window_t window : balls) {
        if (sibling != XCB_WINDOW_NONE) {
            if (managed_) {
                requestRestack(window, sibling, mode);
            } else {
                const std::array<uint32_t, 2> values{sibling, mode};
                xcb_configure_window(connection_, window,
                                     XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                     values.data());
            }
            std::erase(order, window);
            const auto at = std::find(order.begin(), order.end(), sibling);
            order.insert(mode == XCB_STACK_MODE_ABOVE && at != order.end() ? at + 1 : at, window);
        }
        // Metacity moves a managed window it is asked to stack right above a sibling only if it
        // lies below it (and right below only if it lies above): below the top window each ball
        // is asked to go right below that window, so that one lying above the ball before it
        // is lowered all the same.
        if (!managed_ || mode == XCB_STACK_MODE_ABOVE) {
            sibling = window;
            mode = XCB_STACK_MODE_ABOVE;
        }
    }
    if (managed_) {
        // The window manager restacks managed balls when it gets to it: the stacking is looked
        // at again once it has held still.
        settleTimer_.start();
    }
    requested();
}

// Metacity takes a managed window's configure request to stack it as a plain raise or lower, and
// refuses it while another program's window has the focus; it follows a restack asked the way a
// pager asks, against the given sibling.
void XcbBallWindows::requestRestack(xcb_window_t window, xcb_window_t sibling,
                                    uint32_t mode) const {
    constexpr uint32_t kFromPager = 2;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = ewmh_._NET_RESTACK_WINDOW;
    message.data.data32[0] = kFromPager;
    message.data.data32[1] = sibling;
    message.data.data32[2] = mode;
    xcb_send_event(connection_, 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

void XcbBallWindows::stackingMoved() {
    restackTimer_.start();
    settleTimer_.start();
}

// A window manager that keeps restacking windows it does not manage is let be after a few tries,
// rather than answered for ever.
bool XcbBallWindows::mayRestackAgain() {
    constexpr int kTries = 3;
    return restacksAgainstOthers_++ < kTries;
}

xcb_window_t XcbBallWindows::expectedBelow(xcb_window_t ball) const {
    const auto known = std::find_if(siblings_.begin(), siblings_.end(),
                                    [&](const auto& entry) { return entry.first == ball; });
    return known == siblings_.end() ? xcb_window_t{XCB_WINDOW_NONE} : known->second;
}

// Metacity is told by the name its check window gives: a probe of what it does to an unmanaged
// window would cost a restack and a wait each time the clock is shown.
bool XcbBallWindows::windowManagerLiftsUnmanaged() const {
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_window_t check = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            ewmh, xcb_ewmh_get_supporting_wm_check(ewmh, screen_->root), &check, nullptr)) {
        return false;
    }
    xcb_ewmh_get_utf8_strings_reply_t name{};
    if (!xcb_ewmh_get_wm_name_reply(ewmh, xcb_ewmh_get_wm_name(ewmh, check), &name, nullptr)) {
        return false;
    }
    const bool metacity = QByteArray(name.strings, static_cast<qsizetype>(name.strings_len)) ==
                          QByteArrayLiteral("Metacity");
    xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    return metacity;
}

void XcbBallWindows::prepareToMap(xcb_window_t window, QPoint topLeft, QSize size) {
    if (std::none_of(surfaces_.begin(), surfaces_.end(),
                     [](const XcbBallSurface* s) { return s->isVisible(); })) {
        managed_ = windowManagerLiftsUnmanaged();
    }
    const uint32_t overrideRedirect = managed_ ? 0 : 1;
    xcb_change_window_attributes(connection_, window, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    if (managed_) {
        if (std::find(withManagedHints_.begin(), withManagedHints_.end(), window) ==
            withManagedHints_.end()) {
            setManagedHints(window);
            withManagedHints_.push_back(window);
        }
        setSizeHints(window, topLeft, size);
    }
}

void XcbBallWindows::setManagedSize(xcb_window_t window, QPoint topLeft, QSize size) {
    if (managed_) {
        setSizeHints(window, topLeft, size);
    }
}

// What keeps a managed ball as an unmanaged one would be: no frame, no focus (so nothing for a
// window switcher to switch to), in no taskbar or pager, on every workspace.
void XcbBallWindows::setManagedHints(xcb_window_t window) const {
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 0);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(connection_, window, &hints);
    // Decorations given, none of them.
    constexpr uint32_t kMotifDecorations = 2;
    const std::array<uint32_t, 5> motif{kMotifDecorations, 0, 0, 0, 0};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, motifHints_, motifHints_, 32,
                        static_cast<uint32_t>(motif.size()), motif.data());
    std::array<xcb_atom_t, 3> states{ewmh_._NET_WM_STATE_SKIP_TASKBAR,
                                     ewmh_._NET_WM_STATE_SKIP_PAGER, ewmh_._NET_WM_STATE_STICKY};
    xcb_ewmh_set_wm_state(ewmh, window, static_cast<uint32_t>(states.size()), states.data());
    constexpr uint32_t kEveryWorkspace = 0xFFFFFFFF;
    xcb_ewmh_set_wm_desktop(ewmh, window, kEveryWorkspace);
    xcb_ewmh_set_wm_user_time(ewmh, window, 0);
}

// At its place exactly, as the user put it, and of its picture's size.
void XcbBallWindows::setSizeHints(xcb_window_t window, QPoint topLeft, QSize size) const {
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, topLeft.x(), topLeft.y());
    hints.flags |= XCB_ICCCM_SIZE_HINT_P_POSITION;
    xcb_icccm_size_hints_set_size(&hints, 1, size.width(), size.height());
    xcb_icccm_size_hints_set_min_size(&hints, size.width(), size.height());
    xcb_icccm_size_hints_set_max_size(&hints, size.width(), size.height());
    xcb_icccm_size_hints_set_win_gravity(&hints, XCB_GRAVITY_STATIC);
    xcb_icccm_set_wm_normal_hints(connection_, window, &hints);
}

// Stacks the shown balls, in their own order, against the highest window a window manager looks
// after: right above it in the topmost band or when they are raised; right below it when it came
// to the top or was restacked since they were last stacked. So they stay below the unmanaged
// windows (menus, tooltips, the stage) above it. Window managers that stack their windows below a
// window of their own never raise one above the balls by themselves.
void XcbBallWindows::restack() {
    std::vector<xcb_window_t> wanted;
    for (const XcbBallSurface* s : stacking_) {
        if (s->isVisible()) {
            wanted.push_back(s->window());
        }
    }
    const bool explicitRaise = std::exchange(raiseDue_, false);
    const bool raise = explicitRaise || anyInTopMostBand();
    const std::vector<xcb_window_t> changed = std::exchange(changed_, {});
    if (wanted.empty()) {
        return;
    }
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr));
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> cookies(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cookies[static_cast<std::size_t>(i)] = xcb_get_window_attributes(connection_, children[i]);
    }
    std::vector<XcbReply<xcb_get_window_attributes_reply_t>> attributes;
    attributes.reserve(cookies.size());
    for (const auto& cookie : cookies) {
        attributes.emplace_back(xcb_get_window_attributes_reply(connection_, cookie, nullptr));
    }
    int base = -1;
    for (int i = count - 1; i >= 0 && base < 0; --i) {
        const auto& a = attributes[static_cast<std::size_t>(i)];
        if (surfaceOf(children[i]) || !a || a->map_state != XCB_MAP_STATE_VIEWABLE ||
            a->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
            continue;
        }
        if (!a->override_redirect || holdsClient(children[i])) {
            base = i;
        }
    }
    const xcb_window_t top = base >= 0 ? children[base] : xcb_window_t{XCB_WINDOW_NONE};
    // A window manager may stack a window it raises more than once, the last time below a window
    // of its own that lies below the balls.
    const bool topChanged =
        top != lastTop_ || std::find(changed.begin(), changed.end(), top) != changed.end();
    if (topChanged) {
        lastTop_ = top;
        restacksAgainstOthers_ = 0;
    }
    // Decided from the stacking as it is now, whatever happened on the way to it: the balls are
    // restacked only where they stand elsewhere than wanted, and put back where another client
    // moved them only a few times.
    std::vector<xcb_window_t> order(children, children + count);
    if (raise) {
        raisedOverTop_ = true;
        const bool inPlace = base + static_cast<int>(wanted.size()) < count &&
                             std::equal(wanted.begin(), wanted.end(), children + base + 1);
        if (!inPlace && (explicitRaise || topChanged || mayRestackAgain())) {
            stack(wanted, top, XCB_STACK_MODE_ABOVE, order);
        }
    } else if (top != XCB_WINDOW_NONE) {
        // Outside the band, once another window came to the top the balls stay right below it.
        if (topChanged) {
            raisedOverTop_ = false;
        }
        const bool anyAbove =
            std::any_of(children + base + 1, children + count, [&](xcb_window_t w) {
                return std::find(wanted.begin(), wanted.end(), w) != wanted.end();
            });
        if (!raisedOverTop_ && anyAbove && (topChanged || mayRestackAgain())) {
            stack(wanted, top, XCB_STACK_MODE_BELOW, order);
        }
    }
    siblings_.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (surfaceOf(order[i])) {
            siblings_.emplace_back(order[i], i > 0 ? order[i - 1] : xcb_window_t{XCB_WINDOW_NONE});
        }
    }
}

} // namespace

std::unique_ptr<BallWindowSystem> OpenXcbBallWindows() {
    return XcbBallWindows::open();
}

} // namespace platform
