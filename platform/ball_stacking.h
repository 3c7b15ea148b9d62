// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// What a top-level window of the screen is to the balls' stacking.
enum class StackedKind {
    Ball,      // one of the clock's balls
    Desktop,   // holds a client of the desktop window type: the desktop's icons and wallpaper
    Managed,   // holds any other client the window manager manages: normal windows, panels, docks
    Own,       // holds a client of this program: its dialogs stand above its balls
    Unmanaged, // no client: menus, tooltips, a stage, a window manager's own windows
};

// A viewable top-level window (a child of the root) as the window manager publishes it.
struct StackedWindow {
    uint32_t id = 0;
    StackedKind kind = StackedKind::Unmanaged;
    // The client it holds (itself when it is not framed), for requests that name clients.
    uint32_t client = 0;
};

// The stacking of the screen, bottom to top, and the clock's setting.
struct StackingSnapshot {
    std::vector<StackedWindow> windows;
    // The balls bottom to top as the clock wants them: hand balls above numerals.
    std::vector<uint32_t> ballOrder;
    bool alwaysOnTop = false;
};

enum class StackMode { Above, Below };

// One restack: the ball goes right above or right below the sibling.
struct Restack {
    uint32_t window = 0;
    uint32_t sibling = 0;
    StackMode mode = StackMode::Above;
    friend bool operator==(const Restack&, const Restack&) = default;
};

// Where the balls go, and the restacks that put them there; none where they already stand
// right. With always-on-top on they go above every managed window (and stay below the
// unmanaged windows above those: menus, tooltips, the stage), but below the program's own
// windows that stand above those, such as its settings dialog. With it off they go just above the
// highest desktop window, or below the lowest managed window where there is no desktop window,
// as a desktop widget stands: every window a user opens, clicks or raises covers them under any
// window manager, without the program having to follow how each one raises. With nothing to
// stand against the balls keep their place.
std::vector<Restack> BallRestacks(const StackingSnapshot& snapshot);

// The same restacks for a window manager that moves a managed window it is asked to stack right
// below a sibling only when it lies above it (and right above one only when it lies below): where
// the balls belong below a client, each goes right below the lowest client above the desktop
// window, the lowest ball first, so that each lands above the one before.
std::vector<Restack> AsRestacksOfManagedBalls(const StackingSnapshot& snapshot,
                                              const std::vector<Restack>& restacks);

// Whether the setting wants the balls below a client: always-on-top off, and a client other than a
// desktop window above the highest desktop window.
bool BallsBelongBelowAClient(const StackingSnapshot& snapshot);

// Whether the balls stand above every client though the setting wants them below one. A window
// manager that keeps putting them there lifts every unmanaged window above its own.
bool BallsLiftedAboveClients(const StackingSnapshot& snapshot);

} // namespace platform
