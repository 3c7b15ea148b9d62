// SPDX-License-Identifier: MIT
#pragma once

#include "platform/task.h"

#include <QImage>
#include <QRect>
#include <chrono>

class QThread;

namespace platform {

class ScreenshotWorker;

// Photographs of a Wayland desktop, taken by the desktop itself: an X client sees only the X
// windows there, the rest is black. On KDE, KWin's own screenshot interface answers the programs
// its desktop file authorises; everywhere, the desktop's screenshot portal answers, though a
// desktop may ask the user once before its first picture.
//
// The bus traffic runs on a thread of its own that never blocks on a peer: every call, pipe and
// file there is waited for by its event loop, within limits, so that its end is prompt whatever
// a peer does. A request the caller gave up on still ends on the bus: its Response is awaited
// and the file the portal wrote is deleted.
class DesktopScreenshots {
  public:
    // How long the end waits for the thread; one still busy then is left to the process's end.
    static constexpr std::chrono::milliseconds kEndWait{1000};

    explicit DesktopScreenshots(bool kdeSession);
    ~DesktopScreenshots();
    DesktopScreenshots(const DesktopScreenshots&) = delete;
    DesktopScreenshots& operator=(const DesktopScreenshots&) = delete;

    // Asks the desktop for one photograph now, without waiting for it: if the desktop asks the
    // user, it does so now, when the user has just acted, and keeps the answer.
    void prepare();
    // The area of the desktop (whose monitors span desktopPx), in device pixels, when a
    // picture arrives within the deadline; else a null image. The caller's main loop runs
    // meanwhile. The portal is asked while no request of this run has reached it yet, or once
    // it has answered one with a picture: it is never asked again after it answered without
    // one, so that the desktop asks the user once at most.
    [[nodiscard]] BasicTask<QImage> take(QRect areaPx, QRect desktopPx,
                                         std::chrono::milliseconds deadline);

  private:
    void startWorker();

    bool kde_;
    QThread* thread_ = nullptr;
    ScreenshotWorker* worker_ = nullptr; // lives on thread_, deleted when it finishes
};

// Whether the session is a Wayland one that the program reaches through XWayland.
bool IsWaylandSession();
// Whether the session is KDE Plasma's.
bool IsKdeSession();

// Whether every pixel of the image is black: what an X grab of a Wayland desktop holds outside
// the X windows, and never worth showing as a photograph.
bool IsAllBlack(const QImage& image);

} // namespace platform
