// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

// The program's X requests go through two kinds of connection, chosen per facility:
//
// - Ball windows (xcb_ball_windows): our own, for the program's life. Fifteen windows that move
//   every second: on Qt's connection each move would cost a property change and a round trip,
//   and Qt would make them managed windows. Ours asks for no events but the balls' buttons and,
//   while they are shown, the stacking of the root's children.
// - Stage frames (direct_window_image): Qt's. The frames go to Qt's own window, in order with
//   what Qt draws there.
// - Picture panes (picture_pane): Qt's. Pictures kept on the server for a Qt widget's window.
// - Hints of Qt's windows (window_helpers): Qt's. Properties of Qt's windows, written before Qt
//   maps them.
// - The first test of the display (program_start): our own, until Qt has its own. It says in one
//   line that there is no X server, where Qt would abort, and keeps a server that resets with its
//   last client alive until Qt has connected.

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
