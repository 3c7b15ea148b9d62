// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"

#include <QSize>

namespace platform {
class Clipboard;
class ScreenInfo;
} // namespace platform

namespace quelo {

// Photographs the screen rectangle from (x1, y1) to (x2, y2), in pixels, and puts the picture on
// the clipboard in place of whatever it held. When the screen cannot be read the clipboard is
// left empty, so that nobody reads an older picture back as the photograph.
void TakeScreenSnapshot(const platform::ScreenInfo& screen, platform::Clipboard& clipboard, int x1,
                        int y1, int x2, int y2);

// The clipboard's picture as a picture box of the given size shows it: from the top-left corner,
// on the plain colour (white unless told) where the picture does not reach or when there is
// none. A photograph of a screen of more device pixels than pixels holds all of them: ratio says
// how many to the pixel.
platform::Raster ClipboardPicture(const platform::Clipboard& clipboard, QSize size, qreal ratio = 1,
                                  platform::BgrColour plain = 0xFFFFFF);

} // namespace quelo
