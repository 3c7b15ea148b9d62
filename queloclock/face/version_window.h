// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "queloclock/face/version_titles.h"

#include <QTimer>
#include <QWidget>

namespace platform {
struct Services;
}

namespace quelo {

// Covers a monitor with a photograph of it, writes the program's title over it, wipes the
// title away and closes. A click closes it at once. Closing empties the clipboard, which held
// the photograph.
class VersionWindow final : public QWidget {
    Q_OBJECT

  public:
    // monitor: the rectangle it covers, in pixels.
    VersionWindow(platform::Services& services, const QRect& monitor);

    // Shows the window and starts the animation a moment later.
    void open();

  signals:
    // The window has closed and its animation has returned: it may be deleted.
    void finished();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void animate();
    void unload();

    platform::Services& services_;
    platform::Raster display_;
    platform::Raster master_;
    platform::Raster clean_;
    TitleLines lines_;
    QTimer timer1_;
    bool StopTitle = false;
    bool animating_ = false;
    bool unloaded_ = false;
};

// How long each step of the title animation is held on screen.
inline constexpr int kTitleStepMs = 12;

} // namespace quelo
