// SPDX-License-Identifier: MIT
#include "platform/ball_window_system.h"

#include "platform/xcb_handles.h"
#include "platform/xcb_pixels.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <deque>
#include <limits>
#include <unistd.h>
#include <vector>
#include <xcb/render.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

// The ball windows on a connection of their own. Qt's windows on its connection would answer
// every move with a property change and a round trip; these windows ask the server for no
// exposure, structure or property events: the server paints each window from its background
// picture by itself, a move is one request, and everything asked in one turn of the event loop
// goes out in one flush.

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

enum Atom : std::size_t {
    WmProtocols,
    WmDeleteWindow,
    WmClientLeader,
    NetWmName,
    Utf8String,
    NetWmPid,
    NetWmIcon,
    NetWmState,
    NetWmStateAbove,
    NetWmStateSkipTaskbar,
    NetWmStateSkipPager,
    NetWmWindowType,
    NetWmWindowTypeUtility,
    KdeNetWmWindowTypeOverride,
    NetWmWindowTypeNormal,
    MotifWmHints,
    NetWmUserTime,
    AtomCount
};

constexpr std::array<const char*, AtomCount> kAtomNames{
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_CLIENT_LEADER",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_PID",
    "_NET_WM_ICON",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_MOTIF_WM_HINTS",
    "_NET_WM_USER_TIME",
};

// ICCCM and EWMH values.
constexpr uint32_t kHintInput = 1;
constexpr uint32_t kHintState = 2;
constexpr uint32_t kHintWindowGroup = 64;
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kSizeUserPosition = 1;
constexpr uint32_t kSizeProgramPosition = 4;
constexpr uint32_t kSizeMinimum = 16;
constexpr uint32_t kSizeMaximum = 32;
constexpr uint32_t kSizeGravity = 512;
constexpr uint32_t kGravityNorthWest = 1;
constexpr uint32_t kStateRemove = 0;
constexpr uint32_t kStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;
// No frame: the decorations field only, set to none.
constexpr std::array<uint32_t, 5> kMotifNoDecorations{2, 1, 0, 0, 0};
// Icons larger than this are left out, as window managers show none so big.
constexpr int kLargestIcon = 256;

bool FitsInt16(int v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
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
    xcb_atom_t atom(Atom a) const { return atoms_[a]; }
    xcb_gcontext_t gc() const { return gc_; }
    xcb_window_t leader() const { return leader_; }
    void describe(xcb_window_t window) const;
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
    void forget(XcbBallSurface* surface) { std::erase(surfaces_, surface); }

  private:
    XcbBallWindows(xcb_connection_t* connection, xcb_screen_t* screen);
    bool prepare();
    void flush();
    void readEvents();
    void dispatchPending();
    void dispatch(const xcb_generic_event_t& event);
    XcbBallSurface* surfaceOf(xcb_window_t window) const;

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    std::array<xcb_atom_t, AtomCount> atoms_{};
    xcb_gcontext_t gc_ = 0;
    xcb_window_t leader_ = 0;
    xcb_render_pictformat_t argbFormat_ = 0;
    std::size_t maxRequestBytes_ = 0;
    QByteArray wmClass_;
    QByteArray name_;
    QByteArray machine_;
    std::vector<uint32_t> icon_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer flushTimer_;
    std::deque<XcbReply<xcb_generic_event_t>> pending_;
    std::vector<XcbBallSurface*> surfaces_;
    bool flushDue_ = false;
};

class XcbBallSurface final : public BallSurface {
  public:
    XcbBallSurface(XcbBallWindows& system, BallInput input);
    ~XcbBallSurface() override;

    xcb_window_t window() const { return window_; }
    BallInput input() const { return input_; }
    // The flush carried what the window shows.
    void flushed() {
        if (paintDue_ && mapped_) {
            ++paintCount_;
        }
        paintDue_ = false;
    }
    void closedByWindowManager() { hide(); }

    void setPicture(const QImage& picture) override;
    void moveTo(QPoint topLeft) override;
    QPoint position() const override { return position_; }
    // In logical pixels, as the face counts; size_ is the window's in device pixels.
    QSize size() const override { return logicalSize_; }
    void show() override;
    void hide() override;
    bool isVisible() const override { return mapped_; }
    void raise() override;
    void setTopMostBand(bool on) override;
    bool inTopMostBand() const override { return above_; }
    void setPointer(const QImage& picture, QPoint hotSpot) override;
    int paintCount() const override { return paintCount_; }
    void repaint() override;

  private:
    void writeStates();
    void writeSizeHints();

    XcbBallWindows& system_;
    xcb_connection_t* c_;
    BallInput input_;
    xcb_window_t window_;
    QPoint position_;
    QSize logicalSize_;
    QSize size_{1, 1};
    bool mapped_ = false;
    bool above_ = false;
    bool paintDue_ = false;
    int paintCount_ = 0;
};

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
    // Closing the connection takes its windows, pictures and cursors with it.
    xcb_disconnect(connection_);
}

// The pictures are uploaded as they are in memory, in the root's depth and visual.
bool SuitsRgb32(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    return TakesRgb32(setup, screen.root_depth, screen.root_visual);
}

bool XcbBallWindows::prepare() {
    xcb_prefetch_extension_data(connection_, &xcb_shape_id);
    xcb_prefetch_extension_data(connection_, &xcb_render_id);
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (std::size_t i = 0; i < AtomCount; ++i) {
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(qstrlen(kAtomNames[i])),
                                     kAtomNames[i]);
    }
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection_, &xcb_shape_id);
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection_, &xcb_render_id);
    xcb_render_query_version_cookie_t renderVersion{};
    xcb_render_query_pict_formats_cookie_t formatsCookie{};
    const bool withRender = render && render->present;
    if (withRender) {
        renderVersion = xcb_render_query_version(connection_, 0, 11);
        formatsCookie = xcb_render_query_pict_formats(connection_);
    }
    for (std::size_t i = 0; i < AtomCount; ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        atoms_[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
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
    if (!shape || !shape->present || !SuitsRgb32(*xcb_get_setup(connection_), *screen_) ||
        std::find(atoms_.begin(), atoms_.end(), XCB_ATOM_NONE) != atoms_.end()) {
        return false;
    }
    maxRequestBytes_ = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;

    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, screen_->root, 0, nullptr);
    // The client leader stands for the program to the window manager; it is never shown.
    leader_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, leader_, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, leader_, atom(WmClientLeader),
                        XCB_ATOM_WINDOW, 32, 1, &leader_);

    const QByteArray application = QCoreApplication::applicationName().toLocal8Bit();
    wmClass_ = application + '\0' + application + '\0';
    name_ = QGuiApplication::applicationDisplayName().toUtf8();
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) {
        machine_ = QByteArray(host.data());
    }
    const QIcon icon = QGuiApplication::windowIcon();
    for (const QSize size : icon.availableSizes()) {
        if (size.width() > kLargestIcon || size.height() > kLargestIcon) {
            continue;
        }
        const QImage image =
            icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        icon_.push_back(static_cast<uint32_t>(image.width()));
        icon_.push_back(static_cast<uint32_t>(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            icon_.insert(icon_.end(), row, row + image.width());
        }
    }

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
    return surface;
}

void XcbBallWindows::describe(xcb_window_t window) const {
    const auto text = [&](xcb_atom_t property, xcb_atom_t type, const QByteArray& value) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            static_cast<uint32_t>(value.size()), value.constData());
    };
    const auto cardinals = [&](xcb_atom_t property, xcb_atom_t type, const uint32_t* values,
                               std::size_t count) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                            static_cast<uint32_t>(count), values);
    };
    text(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass_);
    text(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, QString::fromUtf8(name_).toLatin1());
    text(atom(NetWmName), atom(Utf8String), name_);
    text(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, machine_);
    const auto pid = static_cast<uint32_t>(getpid());
    cardinals(atom(NetWmPid), XCB_ATOM_CARDINAL, &pid, 1);
    cardinals(atom(WmClientLeader), XCB_ATOM_WINDOW, &leader_, 1);
    cardinals(XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &leader_, 1);
    const std::array<uint32_t, 9> hints{
        kHintInput | kHintState | kHintWindowGroup, 0, kNormalState, 0, 0, 0, 0, 0, leader_};
    cardinals(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints.data(), hints.size());
    const xcb_atom_t deleteWindow = atom(WmDeleteWindow);
    cardinals(atom(WmProtocols), XCB_ATOM_ATOM, &deleteWindow, 1);
    cardinals(atom(MotifWmHints), atom(MotifWmHints), kMotifNoDecorations.data(),
              kMotifNoDecorations.size());
    const std::array<xcb_atom_t, 3> type{atom(NetWmWindowTypeUtility),
                                         atom(KdeNetWmWindowTypeOverride),
                                         atom(NetWmWindowTypeNormal)};
    cardinals(atom(NetWmWindowType), XCB_ATOM_ATOM, type.data(), type.size());
    // Shown with a user time of 0: a window manager gives it no focus.
    const uint32_t never = 0;
    cardinals(atom(NetWmUserTime), XCB_ATOM_CARDINAL, &never, 1);
    if (!icon_.empty()) {
        cardinals(atom(NetWmIcon), XCB_ATOM_CARDINAL, icon_.data(), icon_.size());
    }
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
    xcb_flush(connection_);
    for (XcbBallSurface* surface : surfaces_) {
        surface->flushed();
    }
}

void XcbBallWindows::sync() {
    flushDue_ = true;
    flush();
    flushTimer_.stop();
    XcbReply<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // Events read while waiting for the answer wait in the connection's queue, unseen by the
    // socket's notifier.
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
    case XCB_CLIENT_MESSAGE: {
        const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
        XcbBallSurface* surface = surfaceOf(e.window);
        if (surface && e.type == atom(WmProtocols) && e.format == 32 &&
            e.data.data32[0] == atom(WmDeleteWindow)) {
            surface->closedByWindowManager();
        }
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
    : system_(system), c_(system.connection()), input_(input), window_(xcb_generate_id(c_)) {
    const std::array<uint32_t, 2> values{0, EventMaskOf(input)};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, system.screen().root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, system.screen().root_visual,
                      XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values.data());
    system.describe(window_);
    writeSizeHints();
    system_.requested();
}

XcbBallSurface::~XcbBallSurface() {
    system_.forget(this);
    xcb_destroy_window(c_, window_);
    system_.requested();
}

void XcbBallSurface::writeSizeHints() {
    // The window keeps its size; its place is the program's.
    const auto w = static_cast<uint32_t>(size_.width());
    const auto h = static_cast<uint32_t>(size_.height());
    const QPoint device = ToDevicePixels(position_);
    const std::array<uint32_t, 18> hints{kSizeUserPosition | kSizeProgramPosition | kSizeMinimum |
                                             kSizeMaximum | kSizeGravity,
                                         static_cast<uint32_t>(device.x()),
                                         static_cast<uint32_t>(device.y()),
                                         w,
                                         h,
                                         w,
                                         h,
                                         w,
                                         h,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         kGravityNorthWest};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<uint32_t>(hints.size()),
                        hints.data());
}

void XcbBallSurface::setPicture(const QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    logicalSize_ = picture.deviceIndependentSize().toSize();
    if (image.size() != size_) {
        size_ = image.size();
        const std::array<uint32_t, 2> extent{static_cast<uint32_t>(size_.width()),
                                             static_cast<uint32_t>(size_.height())};
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             extent.data());
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& r : QRegion(0, 0, size_.width(), size_.height(), QRegion::Ellipse)) {
            rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                             static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
        }
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, window_, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
        writeSizeHints();
    }
    // A fresh pixmap each time: drawing into a window's background pixmap afterwards is not
    // guaranteed to show.
    const xcb_pixmap_t pixmap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, system_.screen().root_depth, pixmap, window_,
                      static_cast<uint16_t>(size_.width()), static_cast<uint16_t>(size_.height()));
    system_.upload(pixmap, system_.gc(), system_.screen().root_depth, image);
    xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_pixmap(c_, pixmap);
    xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
    paintDue_ = true;
    system_.requested();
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
    const std::array<uint32_t, 2> place{static_cast<uint32_t>(device.x()),
                                        static_cast<uint32_t>(device.y())};
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    system_.requested();
}

void XcbBallSurface::writeStates() {
    std::vector<xcb_atom_t> states{system_.atom(NetWmStateSkipTaskbar),
                                   system_.atom(NetWmStateSkipPager)};
    if (above_) {
        states.push_back(system_.atom(NetWmStateAbove));
    }
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, system_.atom(NetWmState), XCB_ATOM_ATOM,
                        32, static_cast<uint32_t>(states.size()), states.data());
}

void XcbBallSurface::show() {
    if (!mapped_) {
        // The window manager reads the states when the window is mapped.
        writeStates();
        xcb_map_window(c_, window_);
        mapped_ = true;
        paintDue_ = true;
    }
    raise();
}

void XcbBallSurface::hide() {
    if (!mapped_) {
        return;
    }
    xcb_unmap_window(c_, window_);
    mapped_ = false;
    system_.requested();
}

void XcbBallSurface::raise() {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    system_.requested();
}

void XcbBallSurface::setTopMostBand(bool on) {
    if (above_ == on) {
        return;
    }
    above_ = on;
    if (!mapped_) {
        writeStates();
    } else {
        // A mapped window's states belong to the window manager: it is asked.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = system_.atom(NetWmState);
        message.data.data32[0] = on ? kStateAdd : kStateRemove;
        message.data.data32[1] = system_.atom(NetWmStateAbove);
        message.data.data32[3] = kSourceApplication;
        xcb_send_event(c_, 0, system_.screen().root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    system_.requested();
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

} // namespace

std::unique_ptr<BallWindowSystem> OpenXcbBallWindows() {
    return XcbBallWindows::open();
}

} // namespace platform
