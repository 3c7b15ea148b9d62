// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace common {

// Drags a frameless top-level window with the mouse: the window follows the pointer from the
// press until the release. The window feeds it its mouse events; the implicit grab of the press
// keeps the moves and the release coming to that widget, with or without a window manager.
class WindowDrag {
  public:
    // Starts following the pointer; the pressed point stays under it.
    void press(QWidget& window, QPoint globalPos);
    // The same for a window that is not a widget: its top-left corner now and how to move it.
    void press(QPoint topLeft, QPoint globalPos, std::function<void(QPoint)> moveWindow);
    // Moves the window after the pointer; false when no drag is running.
    bool move(QPoint globalPos);
    // Ends the drag at the given pointer place; false when no drag was running.
    bool release(QPoint globalPos);
    bool active() const { return static_cast<bool>(moveWindow_); }

  private:
    std::function<void(QPoint)> moveWindow_;
    QPoint grabOffset_;
};

} // namespace common
