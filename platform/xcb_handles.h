// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <memory>

struct xcb_connection_t;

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

} // namespace platform
