// SPDX-License-Identifier: MIT
#include "tests/e2e/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace e2e {

namespace {
// A window that goes while the tests look at it is no reason to end the tests.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}
} // namespace

XDisplay::XDisplay(const QString& name)
    : display_(XOpenDisplay(name.isEmpty() ? nullptr : name.toLocal8Bit().constData())) {
    XSetErrorHandler(IgnoreXError);
}

XDisplay::~XDisplay() {
    if (display_) {
        XCloseDisplay(display_);
    }
}

QSize XDisplay::screenSize() const {
    return {DisplayWidth(display_, DefaultScreen(display_)),
            DisplayHeight(display_, DefaultScreen(display_))};
}

namespace {

long pidOf(Display* display, Window window) {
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
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return pid;
}

struct Client {
    long pid = -1;
    Window window = 0;
};

// A window manager puts the program's window inside a frame of its own, KWin inside a wrapper in
// that frame; the client is the window below with the pid.
Client clientOf(Display* display, Window window, int depth = 3) {
    const long own = pidOf(display, window);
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
        if (!XGetWindowAttributes(display_, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        const Client client = clientOf(display_, children[i]);
        if (client.pid == pid) {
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
    XImage* image =
        XGetImage(display_, window, rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                  static_cast<unsigned>(rect.height()), AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    QImage out(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
        }
    }
    XDestroyImage(image);
    return out;
}

namespace {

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
    XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1 << 20, False,
                       XA_CARDINAL, &type, &format, &items, &after, &data);
    if (data) {
        XFree(data);
    }
    return items;
}

} // namespace e2e
