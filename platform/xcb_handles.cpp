// SPDX-License-Identifier: MIT
#include "platform/xcb_handles.h"

#include <xcb/xcb.h>

namespace platform {

void XcbDisconnect::operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
}

} // namespace platform
