// SPDX-License-Identifier: MIT
#include "platform/clipboard.h"

#include "platform/xcb_handles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// However slow the owner of the clipboard, reading it never holds the caller longer than this.
constexpr auto kReadBudget = std::chrono::milliseconds(250);

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks the owner of CLIPBOARD for a PNG on a connection of our own, answering only within the
// deadline; the interface thread's own connection is never made to wait. Handles the
// incremental transfer owners use for large pictures. Empty bytes when nothing came in time.
class SelectionRead {
  public:
    explicit SelectionRead(Clock::time_point deadline)
        : deadline_(deadline), connection_(xcb_connect(nullptr, nullptr)) {}

    QByteArray png() {
        if (xcb_connection_has_error(connection_.get())) {
            return {};
        }
        xcb_connection_t* c = connection_.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_atom_t clipboard = Atom(c, "CLIPBOARD");
        const xcb_atom_t target = Atom(c, "image/png");
        incr_ = Atom(c, "INCR");
        property_ = Atom(c, "QUELO_CLIPBOARD_PICTURE");
        window_ = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        CheckInDebugBuilds(c,
                           xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window_, screen->root,
                                                     0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                                     screen->root_visual, XCB_CW_EVENT_MASK,
                                                     &events),
                           "creating the clipboard's reading window");
        xcb_convert_selection(c, window_, clipboard, target, property_, XCB_CURRENT_TIME);
        xcb_flush(c);

        const XcbReply<xcb_generic_event_t> notify = waitFor(XCB_SELECTION_NOTIFY);
        if (!notify || reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property ==
                           XCB_ATOM_NONE) {
            return {};
        }
        bool incremental = false;
        QByteArray data = takeProperty(&incremental);
        if (!incremental) {
            return data;
        }
        // Each chunk comes as a new value of the property; an empty one ends the transfer.
        data.clear();
        for (;;) {
            const XcbReply<xcb_generic_event_t> change = waitFor(XCB_PROPERTY_NOTIFY);
            if (!change) {
                return {};
            }
            const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(change.get());
            if (property->atom != property_ || property->state != XCB_PROPERTY_NEW_VALUE) {
                continue;
            }
            const QByteArray chunk = takeProperty(nullptr);
            if (chunk.isEmpty()) {
                return data;
            }
            data += chunk;
        }
    }

  private:
    // Reads and deletes the property, which tells the owner to go on.
    QByteArray takeProperty(bool* incremental) {
        xcb_connection_t* c = connection_.get();
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x7FFFFFFF),
            nullptr));
        xcb_flush(c);
        if (!reply) {
            return {};
        }
        if (incremental) {
            *incremental = reply->type == incr_;
        }
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // The next event of that type for our window, or nothing once the deadline has passed.
    XcbReply<xcb_generic_event_t> waitFor(std::uint8_t type) {
        xcb_connection_t* c = connection_.get();
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                XcbReply<xcb_generic_event_t> owned(event);
                if ((event->response_type & 0x7F) == type) {
                    return owned;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(c)) {
                return nullptr;
            }
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    Clock::time_point deadline_;
    XcbConnection connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
};

enum class Owner { Nobody, ThisProgram, Other };

// Who holds CLIPBOARD, asked of the X server on Qt's connection: a window of that connection
// carries its resource base.
Owner ClipboardOwner(xcb_connection_t* qt) {
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        qt, xcb_get_selection_owner(qt, Atom(qt, "CLIPBOARD")), nullptr));
    if (!reply || reply->owner == XCB_WINDOW_NONE) {
        return Owner::Nobody;
    }
    const xcb_setup_t* setup = xcb_get_setup(qt);
    return (reply->owner & ~setup->resource_id_mask) == setup->resource_id_base ? Owner::ThisProgram
                                                                                : Owner::Other;
}

} // namespace

void QtClipboard::setImage(const QImage& image) {
    if (QClipboard* board = QGuiApplication::clipboard()) {
        board->setImage(image);
        placed_ = image;
    }
}

QImage QtClipboard::image() const {
    const QClipboard* board = QGuiApplication::clipboard();
    if (!board) {
        return {};
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return board->image(); // no X: the platform's clipboard does not wait on anyone
    }
    // Qt would wait five seconds per request on an owner that never answers.
    switch (ClipboardOwner(x11->connection())) {
    case Owner::Nobody:
        return {};
    case Owner::ThisProgram:
        // Our own picture, without a second look at the owner that could find another one.
        return placed_.isNull() ? board->image() : placed_;
    case Owner::Other:
        break;
    }
    return QImage::fromData(SelectionRead(Clock::now() + kReadBudget).png(), "PNG");
}

void QtClipboard::clear() {
    placed_ = QImage();
    if (QClipboard* board = QGuiApplication::clipboard()) {
        board->clear();
    }
}

} // namespace platform
