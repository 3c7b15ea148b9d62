// SPDX-License-Identifier: MIT
#include "tests/e2e/x_display.h"

#include "tests/support/wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <algorithm>

namespace e2e {

namespace {

// The programs watched create and destroy windows while a query walks them: a window gone in
// between answers that query with an error, which must not end the test.
int IgnoreGoneWindows(Display*, XErrorEvent*) {
    // Xlib ignores the value returned here. Returning at all is what matters, since the default
    // handler ends the process. The call that failed still reports it by its own result, which the
    // methods below check.
    return 0;
}

} // namespace

// An empty name becomes null, which makes Xlib read DISPLAY. The temporary bytes of a given name
// live until XOpenDisplay has returned. A failed open leaves display_ null, so callers check
// isOpen() before they use the other methods, which hand display_ straight to Xlib.
XDisplay::XDisplay(const QString& name)
    : display_(XOpenDisplay(name.isEmpty() ? nullptr : name.toLocal8Bit().constData())) {
    // The handler belongs to the whole process, not to this connection, so it also covers errors
    // on other Xlib connections the test has open.
    XSetErrorHandler(IgnoreGoneWindows);
}

XDisplay::~XDisplay() {
    // XCloseDisplay needs a real connection, so a failed open is skipped. Closing also destroys
    // the windows that showDialog() made, as the server does by default when a client leaves.
    if (display_) {
        XCloseDisplay(display_);
    }
}

// Both numbers come from what Xlib keeps about the connection, without asking the server again.
QSize XDisplay::screenSize() const {
    return {DisplayWidth(display_, DefaultScreen(display_)),
            DisplayHeight(display_, DefaultScreen(display_))};
}

namespace {

long pidOf(Display* display, Window window) {
    // With True the atom is looked up but not created. If no program has ever named it, no window
    // can carry the property, and the search ends here.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return -1;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // A missing property or one of another type still gives Success, but with no items. The item
    // count is therefore what shows that a pid was read.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 1) {
        // Xlib hands out 32-bit items as an array of unsigned long, eight bytes each on 64-bit
        // Linux, so the value must be read through that type.
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return pid;
}

// A negative pid means that no client was found. The window may be set even then, because a search
// that runs out of depth returns the window it stopped at.
struct Client {
    long pid = -1;
    Window window = 0;
};

// A window manager puts the program's window inside a frame of its own, some one level further
// in; the client is the window with the pid.
Client clientOf(Display* display, Window window, int depth = 2) {
    const long own = pidOf(display, window);
    // The search stops at the first window with a pid, whichever process it names. With depth 2 it
    // looks at the top-level window, its children and its grandchildren: a frame (2), a wrapper
    // inside it (1), the program's window (0).
    if (own >= 0 || depth == 0) {
        return {own, window};
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Client found;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found.pid < 0; ++i) {
            found = clientOf(display, children[i], depth - 1);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

} // namespace

// Walks the root's children and pairs each visible one with the client inside it. The pid must be
// a real one: -1 would match windows that carry no pid.
std::vector<TopWindow> XDisplay::windowsOf(long pid) const {
    std::vector<TopWindow> out;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return out;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window that vanished since the list was taken fails here and is skipped, as are
        // withdrawn and minimized ones.
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        const Client client = clientOf(display_, children[i]);
        if (client.pid == pid) {
            // The id is the client's, but the geometry is that of the root's child, so with a
            // window manager it takes in the frame.
            out.push_back({client.window,
                           QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
        }
    }
    if (children) {
        XFree(children);
    }
    return out;
}

bool XDisplay::shapeContains(unsigned long window, QPoint point) const {
    int count = 0;
    int ordering = 0;
    // For a window without a shape of its own the server answers with one rectangle covering the
    // whole window, so plain windows work too. An empty shape or a failed query holds no point.
    XRectangle* rects = XShapeGetRectangles(display_, window, ShapeBounding, &count, &ordering);
    bool inside = false;
    for (int i = 0; i < count && !inside; ++i) {
        inside = QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height).contains(point);
    }
    if (rects) {
        XFree(rects);
    }
    return inside;
}

QImage XDisplay::grab(const QRect& rect) const {
    return grabWindow(DefaultRootWindow(display_), rect);
}

QImage XDisplay::grabWindow(unsigned long window, const QRect& rect) const {
    // The server refuses a rectangle that reaches beyond the screen or a window that is not
    // viewable. XGetImage then gives null and the caller gets a null image.
    XImage* image =
        XGetImage(display_, window, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                  static_cast<unsigned>(rect.height()), AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    QImage out(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            // The pixel is taken as 0xRRGGBB, the usual layout of a 24-bit visual. The top byte is
            // forced to opaque, so 0x00112233 is stored as 0xFF112233 and images compare equal
            // whatever the server left there.
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
        }
    }
    XDestroyImage(image);
    return out;
}

namespace {

// Unlike clientOf, this goes on below a match and has no depth limit, so nested windows of the
// process are all listed, parents before their children. A window counts by its own _NET_WM_PID;
// it does not inherit one from its parent.
void collectViewable(Display* display, Window window, long pid, std::vector<unsigned long>& out) {
    XWindowAttributes attributes;
    if (pidOf(display, window) == pid && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable) {
        out.push_back(window);
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            collectViewable(display, children[i], pid, out);
        }
    }
    if (children) {
        XFree(children);
    }
}

} // namespace

std::vector<unsigned long> XDisplay::viewableWindowsOf(long pid) const {
    std::vector<unsigned long> out;
    collectViewable(display_, DefaultRootWindow(display_), pid, out);
    return out;
}

QRect XDisplay::pointerShape() const {
    QRect shape;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display_)) {
        // The rectangle is no place on the screen: its top left holds the hot spot within the
        // pointer image. It stays empty when the server gives no image.
        shape = QRect(image->xhot, image->yhot, image->width, image->height);
        XFree(image);
    }
    return shape;
}

QStringList XDisplay::atomsOf(unsigned long window, const char* property) const {
    QStringList names;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so up to 1024 atoms are read. A property of another
    // type yields no items and so an empty list.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1024, False,
                           XA_ATOM, &type, &format, &items, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < items; ++i) {
            if (char* name = XGetAtomName(display_, atoms[i])) {
                names.append(QString::fromLatin1(name));
                XFree(name);
            }
        }
    }
    if (data) {
        XFree(data);
    }
    return names;
}

unsigned long XDisplay::cardinalsOf(unsigned long window, const char* property) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads up to 1 << 20 items, 4 MiB on the wire, so that large icons fit: one of 48 by 48 takes
    // 2 + 2304 = 2306 items. On a failure or another type the count stays 0.
    XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1 << 20, False,
                       XA_CARDINAL, &type, &format, &items, &after, &data);
    if (data) {
        XFree(data);
    }
    return items;
}

namespace {

// Reads up to 4096 items of a 32-bit property. A missing property, another type, another format
// and a vanished window all give an empty list; AnyPropertyType lifts the type check.
std::vector<unsigned long> longsOf(Display* display, Window window, const char* property,
                                   Atom type) {
    std::vector<unsigned long> out;
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False,
                           type, &actual, &format, &items, &after, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + items);
    }
    if (data) {
        XFree(data);
    }
    return out;
}

} // namespace

std::optional<QString> XDisplay::windowManagerName() const {
    const Window root = DefaultRootWindow(display_);
    const auto check = longsOf(display_, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    // The root names a window that must name itself by the same property. After a window manager
    // dies the root's entry can remain, but its window is gone, so the second read is empty and
    // differs.
    if (check.size() != 1 ||
        longsOf(display_, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != check) {
        return std::nullopt;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(display_, check[0], XInternAtom(display_, "_NET_WM_NAME", False), 0, 256,
                           False, AnyPropertyType, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        // A window manager without a name still gives a value, an empty string, which differs from
        // nullopt for none running.
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(items));
    }
    if (data) {
        XFree(data);
    }
    return name;
}

QRect XDisplay::workArea() const {
    // The property holds four numbers for each desktop: x, y, width, height. The first four belong
    // to desktop 0.
    const auto area = longsOf(display_, DefaultRootWindow(display_), "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() < 4) {
        return {};
    }
    return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                 static_cast<int>(area[3]));
}

std::vector<unsigned long> XDisplay::rootList(const char* property) const {
    return longsOf(display_, DefaultRootWindow(display_), property, AnyPropertyType);
}

std::optional<long> XDisplay::cardinal(unsigned long window, const char* property) const {
    const auto values =
        longsOf(display_, window ? window : DefaultRootWindow(display_), property, XA_CARDINAL);
    if (values.empty()) {
        return std::nullopt;
    }
    return static_cast<long>(values.front());
}

unsigned long XDisplay::selectionOwner(const char* selection) const {
    return XGetSelectionOwner(display_, XInternAtom(display_, selection, False));
}

QByteArray XDisplay::bytesOf(unsigned long window, const char* property) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray bytes;
    // Just 8-bit properties are taken. The explicit length keeps zero bytes inside the data, which
    // separate the entries of lists such as _NET_DESKTOP_NAMES.
    if (XGetWindowProperty(display_, window ? window : DefaultRootWindow(display_),
                           XInternAtom(display_, property, False), 0, 4096, False, AnyPropertyType,
                           &type, &format, &items, &after, &data) == Success &&
        data && format == 8) {
        bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
    }
    if (data) {
        XFree(data);
    }
    return bytes;
}

unsigned long XDisplay::topLevelOf(unsigned long window) const {
    const Window root = DefaultRootWindow(display_);
    Window at = window;
    for (;;) {
        Window rootOut = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, at, &rootOut, &parent, &children, &count)) {
            return 0;
        }
        if (children) {
            XFree(children);
        }
        // A parent of 0 occurs for the root window itself, which is then returned as its own top
        // level. A window that vanishes during the climb gives 0.
        if (parent == root || parent == 0) {
            return at;
        }
        at = parent;
    }
}

std::vector<unsigned long> XDisplay::stacking() const {
    return childrenOf(DefaultRootWindow(display_));
}

std::vector<unsigned long> XDisplay::childrenOf(unsigned long window) const {
    std::vector<unsigned long> out;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
        out.assign(children, children + count);
    }
    if (children) {
        XFree(children);
    }
    return out;
}

bool XDisplay::overrideRedirect(unsigned long window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.override_redirect;
}

int XDisplay::depthOf(unsigned long window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) ? attributes.depth : 0;
}

bool XDisplay::viewable(unsigned long window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

unsigned long XDisplay::showDialog(const QRect& rect) const {
    return showWindow(rect, "_NET_WM_WINDOW_TYPE_DIALOG");
}

void XDisplay::closeWindow(unsigned long window) const {
    XDestroyWindow(display_, window);
    XFlush(display_);
}

QRect XDisplay::geometryOf(unsigned long window) const {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    Window child = 0;
    if (!XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display_, window, root, 0, 0, &x, &y, &child)) {
        return {};
    }
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

unsigned long XDisplay::showWindow(const QRect& rect, const char* type) const {
    const Window root = DefaultRootWindow(display_);
    const Window window = XCreateSimpleWindow(
        display_, root, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
        static_cast<unsigned>(rect.height()), 0, 0, WhitePixel(display_, DefaultScreen(display_)));
    XSizeHints size{};
    size.flags = USPosition | USSize | PPosition | PSize;
    size.x = rect.x();
    size.y = rect.y();
    size.width = rect.width();
    size.height = rect.height();
    XSetWMNormalHints(display_, window, &size);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display_, window, &hints);
    XStoreName(display_, window, "other window");
    Atom windowType = XInternAtom(display_, type, False);
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&windowType), 1);
    XMapRaised(display_, window);
    XFlush(display_);
    return window;
}

// Besides a window this can be None (0) or PointerRoot (1), when the focus is nowhere or follows
// the pointer.
unsigned long XDisplay::focus() const {
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display_, &window, &revert);
    return window;
}

void XDisplay::activate(unsigned long window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager: obeyed at once
    event.xclient.data.l[1] = CurrentTime;
    // The message names the window but goes to the root, where the window manager listens with
    // these masks.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

} // namespace e2e
