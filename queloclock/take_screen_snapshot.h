// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "platform/task.h"

#include <QImage>
#include <QSize>

namespace platform {
class ScreenInfo;
} // namespace platform

namespace quelo {

// Photographs the screen rectangle from (x1, y1) to (x2, y2), in pixels: the picture, or a null
// image and one line in the log when the screen cannot be read. The clipboard is never touched:
// what a person copied there stays theirs.
platform::BasicTask<QImage> TakeScreenSnapshot(const platform::ScreenInfo& screen, int x1, int y1,
                                               int x2, int y2);

// The photograph as a picture box of the given size shows it: from the top-left corner, on the
// plain colour (white unless told) where the picture does not reach or when there is none. A
// photograph of a screen of more device pixels than pixels holds all of them: ratio says how
// many to the pixel.
platform::Raster SnapshotPicture(const QImage& shot, QSize size, qreal ratio = 1,
                                 platform::BgrColour plain = 0xFFFFFF);

} // namespace quelo
