// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "queloclock/ball_numbers.h"
#include "queloclock/clock_settings.h"

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QTime>
#include <array>
#include <optional>

namespace quelo {

// The still miniature of the clock drawn from the settings dialog's unsaved choices: the numerals
// on a ring of Hankei pixels-worth of twips, the hands at the given time, every ball OR-ed onto
// the show's background colour M_Color_B.
struct PreviewGeometry {
    int ballSize;  // pixels
    int radius;    // pixels: Hankei integer-divided by the twips per pixel
    QPoint centre; // half the outer size of the display, integer-divided
};

PreviewGeometry PreviewGeometryOf(const ClockSettings& choices, int twipsPerPixelX,
                                  QSize displayOuterSize);

// Top-left corners of the balls 1 to 15 (element 0 unused). The hour ball stands inside the ring
// at whole hours, the minute ball outside it, the second ball on it, or nowhere when cut.
std::array<std::optional<QPoint>, kBallCount + 1>
PreviewPlaces(const ClockSettings& choices, const PreviewGeometry& geometry, QTime time);

// The ball pictures 1 to 15 (element 0 unused): numerals with their numbers, the hour ball with
// the hour 0 to 23, the minute and second balls with theirs, each only where its Moji is set.
std::array<platform::Raster, kBallCount + 1> PreviewSprites(const ClockSettings& choices,
                                                            QTime time, const QFont& font);

// The drawing of the display: drawingSize filled with M_Color_B, every placed ball OR-ed onto it.
platform::Raster ComposePreview(const ClockSettings& choices, const PreviewGeometry& geometry,
                                QTime time, QSize drawingSize, const QFont& font);

} // namespace quelo
