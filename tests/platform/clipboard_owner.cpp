// SPDX-License-Identifier: MIT
// Holds the X clipboard for the clipboard tests, in one of two ways:
//   clipboard_owner silent   takes CLIPBOARD, never answers a request, and takes it back at once
//                            whenever another client takes it (a hung clipboard manager)
//   clipboard_owner answer   puts a 64 x 48 red picture on the clipboard through Qt and serves it
// Prints "ready" once it owns the clipboard, then runs until killed.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

int Silent() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t clipboard = atom->atom;
    std::free(atom);
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    if (!owns) {
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7F) == XCB_SELECTION_CLEAR) {
            xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
        std::free(event); // requests are never answered
    }
    return 0;
}

int Answer(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(red);
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "silent") == 0) {
        return Silent();
    }
    if (argc == 2 && std::strcmp(argv[1], "answer") == 0) {
        return Answer(argc, argv);
    }
    std::fprintf(stderr, "usage: clipboard_owner silent|answer\n");
    return 2;
}
