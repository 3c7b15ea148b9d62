// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>
#include <optional>
#include <vector>

// Xlib's Display, Window and friends stay out of the tests' namespaces.
struct _XDisplay;

namespace e2e {

struct TopWindow {
    unsigned long id = 0; // the program's own window, inside a frame where a window manager runs
    QRect geometry;       // of the top-level window on the root window, in pixels
};

// A connection to the X server the tests run on, to look at what a person would see.
class XDisplay {
  public:
    // The display named, or DISPLAY's when the name is empty.
    explicit XDisplay(const QString& name = {});
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    QSize screenSize() const;
    // The mapped top-level windows of a process (by _NET_WM_PID), in stacking order.
    std::vector<TopWindow> windowsOf(long pid) const;
    // The viewable windows of a process (by _NET_WM_PID) at any depth of the window tree, so
    // also inside whatever frames a window manager puts round them.
    std::vector<unsigned long> viewableWindowsOf(long pid) const;
    // True when the window's shape holds the point, in window coordinates.
    bool shapeContains(unsigned long window, QPoint point) const;
    QImage grab(const QRect& rect) const;
    // What the window shows in the rectangle, in its own coordinates: under a rootless X server
    // (XWayland) the root window has no pictures of its own.
    QImage grabWindow(unsigned long window, const QRect& rect) const;
    // The size and hot spot of the mouse pointer as the server shows it now.
    QRect pointerShape() const;
    // The names of the atoms in an ATOM property of the window, such as _NET_WM_STATE.
    QStringList atomsOf(unsigned long window, const char* property) const;
    // The number of 32-bit items in a CARDINAL property, such as _NET_WM_ICON.
    unsigned long cardinalsOf(unsigned long window, const char* property) const;

    // The name of the running window manager, once it manages the screen as EWMH says.
    std::optional<QString> windowManagerName() const;
    // The first work area the window manager offers: the screen less its panels.
    QRect workArea() const;
    // The windows listed in a property of the root window, such as _NET_CLIENT_LIST.
    std::vector<unsigned long> rootList(const char* property) const;
    // A CARDINAL property, such as _NET_CURRENT_DESKTOP on the root window (0).
    std::optional<long> cardinal(unsigned long window, const char* property) const;
    // The window that owns a selection, such as CLIPBOARD; 0 for none.
    unsigned long selectionOwner(const char* selection) const;
    // The raw bytes of a property, such as _NET_DESKTOP_NAMES on the root window (0).
    QByteArray bytesOf(unsigned long window, const char* property) const;
    // The child of the root window that holds the window (itself, or a window manager's frame).
    unsigned long topLevelOf(unsigned long window) const;
    // The children of the root window, bottom to top.
    std::vector<unsigned long> stacking() const;
    // A window's children, bottom to top.
    std::vector<unsigned long> childrenOf(unsigned long window) const;
    bool overrideRedirect(unsigned long window) const;
    int depthOf(unsigned long window) const;
    bool viewable(unsigned long window) const;
    // A plain dialog window of this connection, shown at the rectangle, for a window manager to
    // manage.
    unsigned long showDialog(const QRect& rect) const;
    // The same with another window type, such as _NET_WM_WINDOW_TYPE_NORMAL.
    unsigned long showWindow(const QRect& rect, const char* type) const;
    // Destroys a window of this connection.
    void closeWindow(unsigned long window) const;
    // Where a window stands on the screen, in root coordinates; empty once it is gone.
    QRect geometryOf(unsigned long window) const;
    // The window that has the keyboard focus (or one inside it).
    unsigned long focus() const;
    // Asks the window manager to activate (and so raise) the window, as a pager does.
    void activate(unsigned long window) const;

  private:
    _XDisplay* display_ = nullptr;
};

} // namespace e2e
