// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "platform/services.h"
#include "queloclock/clock_settings.h"

#include <QDialog>

namespace quelo {

// "時計のｲﾒｰｼﾞ": a still miniature of the clock as the settings dialog stands, drawn once when
// it opens, with the hands at that time. Modal over the dialog; it deletes itself on closing.
class ClockImagePreview final : public QDialog {
    Q_OBJECT

  public:
    ClockImagePreview(const ClockSettings& choices, platform::Services services,
                      QWidget* settingsDialog);

    // Plays the opening animation where the window stands, then shows it.
    void openZoomed();

    // What the miniature shows, inside the display's border.
    const platform::Raster& picture() const { return picture_; }

  private:
    platform::Raster picture_;
};

} // namespace quelo
