// SPDX-License-Identifier: MIT
#include "platform/direct_window_image.h"

#include "platform/xcb_handles.h"

#include "platform/xcb_pixels.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// Shared memory is passed to the server as a file descriptor, which only a local socket carries.
bool LocalWithSharedMemory(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) !=
            0 ||
        address.ss_family != AF_UNIX) {
        return false;
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) {
        return false;
    }
    XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    return version && (version->major_version > 1 ||
                       (version->major_version == 1 && version->minor_version >= 2));
}

} // namespace

DirectWindowImage::DirectWindowImage(QWidget& host, QSize size) : host_(&host), size_(size) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || size.isEmpty() || size.width() > 0xFFFF || size.height() > 0xFFFF ||
        !LocalWithSharedMemory(c)) {
        return;
    }
    host.winId();
    QWindow* handle = host.windowHandle();
    // A put lands pixel for pixel: a window of more device pixels than pixels is left to the
    // toolkit, which scales what it paints.
    if (handle->devicePixelRatio() != 1.0) {
        return;
    }
    const auto window = static_cast<xcb_window_t>(handle->winId());
    const uint8_t depth = Rgb32WindowDepth(c, window);
    if (depth == 0) {
        return;
    }
    const qsizetype bytes = qsizetype{4} * size.width() * size.height();
    const int fd = memfd_create("stage", MFD_CLOEXEC);
    if (fd < 0) {
        return;
    }
    void* memory = ftruncate(fd, bytes) == 0 ? mmap(nullptr, static_cast<std::size_t>(bytes),
                                                    PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                             : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return;
    }
    connection_ = c;
    memory_ = static_cast<uchar*>(memory);
    bytes_ = bytes;
    // The connection takes the descriptor and closes it once sent.
    segment_ = xcb_generate_id(c);
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment_, fd, 1)));
    if (error) {
        segment_ = 0;
        release();
        return;
    }
    window_ = window;
    depth_ = depth;
    gc_ = xcb_generate_id(c);
    // No graphics exposures: a put never needs the window's hidden parts.
    const uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    handle_ = handle;
    handle->installEventFilter(this);
}

DirectWindowImage::~DirectWindowImage() {
    release();
}

void DirectWindowImage::release() {
    if (!connection_) {
        return;
    }
    if (readPending_) {
        xcb_discard_reply(connection_, readRequest_);
        readPending_ = false;
    }
    if (gc_ != 0) {
        xcb_free_gc(connection_, gc_);
    }
    if (segment_ != 0) {
        xcb_shm_detach(connection_, segment_);
    }
    xcb_flush(connection_);
    munmap(memory_, static_cast<std::size_t>(bytes_));
    memory_ = nullptr;
    connection_ = nullptr;
}

QImage DirectWindowImage::image() const {
    if (!active()) {
        return {};
    }
    return QImage(memory_, size_.width(), size_.height(), size_.width() * 4, QImage::Format_RGB32);
}

bool DirectWindowImage::put(const QImage& drawn, const QRegion& areas) {
    if (!active() || drawn.constBits() != memory_ || drawn.size() != size_ ||
        drawn.format() != QImage::Format_RGB32 || drawn.bytesPerLine() != size_.width() * 4) {
        return false;
    }
    // The toolkit may have given the widget another native window since (the widget's own
    // window id is not always told), or moved it to a screen of another scale.
    if (!handle_ || !handle_->handle() || handle_->winId() != window_ ||
        handle_->devicePixelRatio() != 1.0) {
        return false;
    }
    const auto width = static_cast<uint16_t>(size_.width());
    const auto height = static_cast<uint16_t>(size_.height());
    for (const QRect& area : areas) {
        const QRect r = area.intersected(drawn.rect());
        if (r.isEmpty()) {
            continue;
        }
        const auto x = static_cast<uint16_t>(r.x());
        const auto y = static_cast<uint16_t>(r.y());
        xcb_shm_put_image(connection_, window_, gc_, width, height, x, y,
                          static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height()),
                          static_cast<int16_t>(x), static_cast<int16_t>(y), depth_,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    }
    // One request awaits its answer at a time.
    waitUntilRead();
    // The server copies a put's pixels while it handles it: the answer to any request sent
    // behind the puts means they were read.
    readRequest_ = xcb_get_input_focus(connection_).sequence;
    readPending_ = true;
    xcb_flush(connection_);
    windowStale_ = true;
    return true;
}

void DirectWindowImage::waitUntilRead() {
    if (!readPending_) {
        return;
    }
    readPending_ = false;
    const XcbReply<xcb_get_input_focus_reply_t> done(xcb_get_input_focus_reply(
        connection_, xcb_get_input_focus_cookie_t{readRequest_}, nullptr));
}

bool DirectWindowImage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && windowStale_ && host_) {
        // Marked dirty before the toolkit handles the exposure, which then repaints rather than
        // shows its copy.
        host_->update();
        windowStale_ = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
