// SPDX-License-Identifier: MIT
#pragma once

#include "platform/desktop_screenshots.h"
#include "platform/screen.h"

#include <chrono>
#include <memory>

namespace platform {

// The desktop as the session shows it. In a Wayland session its photograph comes from the desktop
// (an X grab there holds nothing but the X windows, on black), within a short deadline during
// which the caller's main loop runs on, and a black one is never handed out: the caller gets a
// null image instead. On X it is the X grab.
class SessionScreenInfo final : public ScreenInfo {
  public:
    // How long a photograph may keep a caller waiting: the hourly show starts about on time.
    static constexpr std::chrono::milliseconds kPhotographDeadline{1000};

    SessionScreenInfo();
    ~SessionScreenInfo() override;

    std::vector<QRect> monitorsPx() const override { return screen_.monitorsPx(); }
    int twipsPerPixelX() const override { return screen_.twipsPerPixelX(); }
    int twipsPerPixelY() const override { return screen_.twipsPerPixelY(); }
    BasicTask<QImage> snapshot(QRect rect) const override;
    qreal devicePixelRatio(const QRect& areaPx) const override {
        return screen_.devicePixelRatio(areaPx);
    }

    // In a Wayland session, asks the desktop for a first photograph now, while the user has
    // just acted, so that a desktop that asks the user for leave asks now and never at a
    // later photograph; elsewhere nothing.
    void preparePhotographs();

  private:
    DesktopScreenshots& desktopScreenshots() const;

    QtScreenInfo screen_;
    bool wayland_;
    mutable std::unique_ptr<DesktopScreenshots> desktop_;
};

} // namespace platform
