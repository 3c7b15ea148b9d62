// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

// Frees what xcb hands out with malloc: replies and errors.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// Closes a connection of the program's own, with whatever it still holds on the server.
struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const;
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// In debug builds waits for the answer to a checked request and logs the error it met, naming
// what was asked; in release builds the request's error, if any, is dropped unseen and nothing
// waits.
void CheckInDebugBuilds(xcb_connection_t* connection, xcb_void_cookie_t request, const char* what);

} // namespace platform
