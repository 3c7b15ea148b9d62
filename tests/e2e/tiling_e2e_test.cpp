// SPDX-License-Identifier: MIT
// The pendulum clock under tiling window managers, each as it starts with no configuration of
// the user's: the clock floats at its own size and place, and stays on the workspace shown
// where the window manager offers a way for it.
#include "tests/e2e/program.h"
#include "tests/e2e/window_manager.h"
#include "tests/e2e/x_display.h"
#include "tests/support/wait.h"

#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

namespace {

struct TilingCase {
    e2e::WindowManagerKind kind;
    // It has workspaces a client can move its window between (EWMH desktops).
    bool publishesWorkspaces;
};

void PrintTo(const TilingCase& c, std::ostream* out) {
    *out << c.kind.name;
}

const TilingCase kTilingCases[] = {
    {{"bspwm",
      {QStringLiteral("bspwm")},
      false,
      {},
      false,
      {QStringLiteral("sh"), QStringLiteral("-c"),
       QStringLiteral("bspc monitor -d one two && bspc desktop -f two")}},
     true},
    {{"dwm", {QStringLiteral("dwm")}, false, {}, false, {}}, false},
    {{"xmonad", {QStringLiteral("xmonad")}, false, {}, false, {}}, false},
    {{"herbstluftwm", {QStringLiteral("herbstluftwm")}, false, {}, false, {}}, true},
    {{"spectrwm", {QStringLiteral("spectrwm")}, false, {}, false, {}}, true},
    {{"awesome", {QStringLiteral("awesome")}, false, {}, false, {}}, true},
};

// True while some client holds the root's substructure redirection: a window manager runs.
// Works for those that publish nothing about themselves.
bool ScreenIsManaged() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool managed = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));
        managed = error && error->error_code == XCB_ACCESS;
        std::free(error);
    }
    xcb_disconnect(c);
    return managed;
}

// The window's own size and its border, as the window manager left them, once it manages the
// window (it has set its WM_STATE).
struct ClientGeometry {
    QSize size;
    int border = 0;
    QPoint contentOnRoot;
};

bool IsManaged(xcb_connection_t* c, xcb_window_t window) {
    const char name[] = "WM_STATE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    bool managed = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* state = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom->atom, atom->atom, 0, 2), nullptr);
        managed = state && xcb_get_property_value_length(state) > 0;
        std::free(state);
    }
    std::free(atom);
    return managed;
}

std::optional<ClientGeometry> GeometryOf(unsigned long window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    std::optional<ClientGeometry> geometry;
    if (!xcb_connection_has_error(c) && IsManaged(c, static_cast<xcb_window_t>(window))) {
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
            c, xcb_get_geometry(c, static_cast<xcb_drawable_t>(window)), nullptr);
        xcb_translate_coordinates_reply_t* on = xcb_translate_coordinates_reply(
            c,
            xcb_translate_coordinates(c, static_cast<xcb_window_t>(window), reply ? reply->root : 0,
                                      0, 0),
            nullptr);
        if (reply && on) {
            geometry = ClientGeometry{QSize(reply->width, reply->height), reply->border_width,
                                      QPoint(on->dst_x, on->dst_y)};
        }
        std::free(on);
        std::free(reply);
    }
    xcb_disconnect(c);
    return geometry;
}

class TilingWindowManager : public testing::TestWithParam<TilingCase> {};

INSTANTIATE_TEST_SUITE_P(Tiling, TilingWindowManager, testing::ValuesIn(kTilingCases),
                         [](const auto& row) { return std::string(row.param.kind.name); });

TEST_P(TilingWindowManager, ThePendulumClockFloatsAtItsSizeAndPlaceOnTheWorkspaceShown) {
    const TilingCase& c = GetParam();
    if (QStandardPaths::findExecutable(c.kind.command.front()).isEmpty()) {
        GTEST_SKIP() << c.kind.name << " is not installed";
    }
    e2e::XDisplay x;
    ASSERT_TRUE(x.isOpen()) << "needs the tests' X server";
    e2e::WindowManager manager(c.kind);
    if (!tests::waitUntil(ScreenIsManaged)) {
        GTEST_SKIP() << c.kind.name << " did not start: " << manager.log().constData();
    }

    e2e::Program clock(QStringLiteral("lomarclock"));
    clock.writeConfigFile(QStringLiteral("Lomar_Clock/Lomar_Clock.ini"),
                          "[Setting]\nFormX=\" 4665\"\nFormY=\" 2415\"\n");
    clock.start();
    const QPoint place(311, 161);
    const QSize size(98, 157);
    std::vector<e2e::TopWindow> windows;
    std::optional<ClientGeometry> geometry;
    const auto atItsPlaceAndSize = [&] {
        windows = x.windowsOf(clock.pid());
        if (windows.size() != 1 || !(geometry = GeometryOf(windows.front().id))) {
            return false;
        }
        // A window manager's border is its own, round the clock or taken from its size. The
        // clock's contents stand at the place, or, where the window manager adds a frame with a
        // title of its own, the frame does.
        const int border = geometry->border;
        const QSize bordered = geometry->size + QSize(2 * border, 2 * border);
        return (geometry->size == size || bordered == size) &&
               (geometry->contentOnRoot == place || windows.front().geometry.topLeft() == place);
    };
    EXPECT_TRUE(tests::waitUntil(atItsPlaceAndSize))
        << "windows: " << windows.size() << "; first at " << windows.front().geometry.x() << ","
        << windows.front().geometry.y() << " of " << (geometry ? geometry->size.width() : 0) << "x"
        << (geometry ? geometry->size.height() : 0);

    if (c.publishesWorkspaces) {
        ASSERT_TRUE(manager.switchToSecondWorkspace()) << "no second workspace";
        EXPECT_TRUE(tests::waitUntil([&] { return x.windowsOf(clock.pid()).size() == 1; }))
            << "the clock is not on the workspace shown";
    }
    EXPECT_TRUE(clock.running());
}

} // namespace
