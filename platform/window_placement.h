// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

class QWidget;

namespace platform {

// Moves a top-level window to the place, in pixels. A window manager that centres floating
// windows wherever the program asks them to stand (sway) is told on its command socket instead,
// at once for a shown window, for one yet to be shown as soon as it manages it. Under any other,
// a window that the window manager first put elsewhere is moved to its place again once.
void PlaceWindow(QWidget& window, QPoint topLeft);

} // namespace platform
