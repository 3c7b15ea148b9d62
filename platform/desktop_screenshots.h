// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>
#include <QThread>
#include <atomic>
#include <chrono>

namespace platform {

class ScreenshotWorker;

// Photographs of a Wayland desktop, taken by the desktop itself: an X client sees only the X
// windows there, the rest is black. On KDE, KWin's own screenshot interface answers the programs
// its desktop file authorises; everywhere, the desktop's screenshot portal answers, though a
// desktop may ask the user once before its first picture.
//
// The bus traffic runs on a thread of its own, so that a caller can wait for a picture with a
// deadline while its own event loop stands still, and a request the caller gave up on still
// ends on the bus: its Response is awaited and the file the portal wrote is deleted.
class DesktopScreenshots {
  public:
    explicit DesktopScreenshots(bool kdeSession);
    ~DesktopScreenshots();
    DesktopScreenshots(const DesktopScreenshots&) = delete;
    DesktopScreenshots& operator=(const DesktopScreenshots&) = delete;

    // Asks the desktop for one photograph now, without waiting for it: if the desktop asks the
    // user, it does so now, when the user has just acted, and keeps the answer.
    void prepare();
    // The area of the desktop (whose monitors span desktopPx), in device pixels, when a
    // picture arrives within the deadline; else a null image. Never makes the desktop ask the
    // user: the portal is asked only once it has answered with a picture in this run.
    [[nodiscard]] QImage take(const QRect& areaPx, const QRect& desktopPx,
                              std::chrono::milliseconds deadline);

  private:
    void startWorker();

    bool kde_;
    std::atomic<bool> portalAnswers_{false};
    QThread thread_;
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
