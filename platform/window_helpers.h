#pragma once

#include <QSize>

class QWidget;

namespace platform {

// A top-level window with no frame, no caption and no taskbar entry, that never takes the focus.
void makeDesktopGadget(QWidget& window);

// The topmost band on or off, without moving, resizing or activating the window.
void setTopMostBand(QWidget& window, bool on);
bool isInTopMostBand(const QWidget& window);

// Shows the window without giving it the focus; a shown window is raised.
void showWithoutActivating(QWidget& window);

// The window's shape: the ellipse inscribed in (0, 0)-(size); outside it the window neither shows
// nor takes the mouse.
void setEllipticShape(QWidget& window, QSize size);

} // namespace platform
