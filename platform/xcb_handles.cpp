// SPDX-License-Identifier: MIT
#include "platform/xcb_handles.h"

#include <QtGlobal>

namespace platform {

// Closes the program's own connections and settles checked requests, so that a debug build can log
// an error while a release build never waits.
void XcbDisconnect::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

void CheckInDebugBuilds(xcb_connection_t* connection, xcb_void_cookie_t request, const char* what) {
#ifdef NDEBUG
    // Without this the error of a checked request would stay stored in the connection, waiting to
    // be asked for.
    xcb_discard_reply(connection, request.sequence);
    Q_UNUSED(what);
#else
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, request));
    if (error) {
        qWarning("X error %d (request %d.%d) %s", int(error->error_code), int(error->major_code),
                 int(error->minor_code), what);
    }
#endif
}

} // namespace platform
