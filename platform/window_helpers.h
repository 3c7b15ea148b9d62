// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>

class QWidget;
class QWindow;

namespace platform {

// A top-level window with no frame, no caption and no taskbar entry, that never takes the focus.
// A plain QWindow costs the display server fewer round trips per move than a QWidget, which
// matters for windows that move every second.
void makeDesktopGadget(QWidget& window);
void makeDesktopGadget(QWindow& window);

// A window over a whole monitor, panels and taskbars included, above every other window, that
// never takes the focus: no window manager places or stacks it (on X it is override-redirect),
// so it stands exactly at the monitor's corner under every one. Set before it is first shown.
void makeScreenCover(QWidget& window);

// Keeps the window out of the taskbar, the pager and window switchers (on X: the skip-taskbar and
// skip-pager states, set before the window is first shown). Creates the native window.
void keepOutOfTaskbar(QWidget& window);
void keepOutOfTaskbar(QWindow& window);

// Marks a plain top-level window as a small tool window for the window manager (on X the
// utility window type), without making it a transient of a window that is never shown: some
// window managers keep such transients hidden. Creates the native window; to be done again after
// the window's flags change, which writes the type anew.
void markAsUtilityWindow(QWidget& window);

// Puts the window on every workspace of the desktop (on X: all desktops and the sticky state,
// set before the window is first shown). Creates the native window.
void showOnEveryWorkspace(QWidget& window);

// The topmost band on or off, without moving, resizing or activating the window.
void setTopMostBand(QWidget& window, bool on);
void setTopMostBand(QWindow& window, bool on);
bool isInTopMostBand(const QWidget& window);

// Shows the window without giving it the focus; a shown window is raised.
void showWithoutActivating(QWidget& window);
void showWithoutActivating(QWindow& window);

// The window's shape: the ellipse inscribed in (0, 0)-(size); outside it the window neither shows
// nor takes the mouse.
void setEllipticShape(QWidget& window, QSize size);
void setEllipticShape(QWindow& window, QSize size);

} // namespace platform
