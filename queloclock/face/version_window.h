// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "platform/task.h"
#include "queloclock/face/version_titles.h"

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

namespace platform {
struct Services;
}

namespace quelo {

// Covers a monitor with a photograph of it, writes the program's title over it, wipes the
// title away and closes. A click closes it at once. The clipboard is never touched.
class VersionWindow final : public QWidget {
    Q_OBJECT

  public:
    // monitor: the rectangle it covers, in pixels.
    VersionWindow(platform::Services& services, const QRect& monitor);

    // Photographs the monitor, shows the window over it and starts the animation a moment
    // later; the main loop runs on while a desktop takes the photograph.
    void open();

  signals:
    // The window has closed: it may be deleted, its animation with it.
    void finished();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    platform::Task coverWithPhotograph();
    void animate();
    platform::Task refreshed();
    platform::Task nextSecond();
    void unload();

    platform::Services& services_;
    QRect monitor_;
    platform::Raster display_;
    platform::Raster master_;
    platform::Raster clean_;
    TitleLines lines_;
    std::optional<TitleAnimation> animation_;
    std::optional<platform::BasicTask<bool>> animating_;
    QTimer timer1_;
    bool StopTitle = false;
    bool unloaded_ = false;
    // Last, so that a photograph still awaited is given up before what it would fill goes.
    std::optional<platform::Task> opening_;
};

// How long each step of the title animation is held on screen.
inline constexpr std::chrono::milliseconds kTitleStep{12};
// How often the pause between the title and its wipe looks at the clock.
inline constexpr std::chrono::milliseconds kTitleSecondPoll{20};

} // namespace quelo
