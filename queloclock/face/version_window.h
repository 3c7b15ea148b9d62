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
    // The window has closed: it may be deleted, its animation with it.
    void finished();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void animate();
    platform::Task refreshed();
    platform::Task nextSecond();
    void unload();

    platform::Services& services_;
    platform::Raster display_;
    platform::Raster master_;
    platform::Raster clean_;
    TitleLines lines_;
    std::optional<TitleAnimation> animation_;
    std::optional<platform::BasicTask<bool>> animating_;
    QTimer timer1_;
    bool StopTitle = false;
    bool unloaded_ = false;
};

// How long each step of the title animation is held on screen.
inline constexpr std::chrono::milliseconds kTitleStep{12};
// How often the pause between the title and its wipe looks at the clock.
inline constexpr std::chrono::milliseconds kTitleSecondPoll{20};

} // namespace quelo
