// SPDX-License-Identifier: MIT
#include "queloclock/take_screen_snapshot.h"

#include "platform/clipboard.h"
#include "platform/screen.h"
#include "queloclock/quelo_log.h"

namespace quelo {

// Passes a picture of the screen through the clipboard: one function puts it there or clears the
// clipboard on failure, the other reads it back onto a plain background, which is all that remains
// when no image is found.
void TakeScreenSnapshot(const platform::ScreenInfo& screen, platform::Clipboard& clipboard, int x1,
                        int y1, int x2, int y2) {
    const QImage shot = screen.snapshot(QRect(x1, y1, x2 - x1, y2 - y1));
    if (shot.isNull()) {
        qCWarning(lcQuelo) << "screen photograph not taken: no picture of the screen came in time";
        clipboard.clear();
        return;
    }
    clipboard.setImage(shot);
}

platform::Raster ClipboardPicture(const platform::Clipboard& clipboard, QSize size, qreal ratio,
                                  platform::BgrColour plain) {
    platform::Raster picture(size, plain, ratio);
    QImage image = clipboard.image();
    if (!image.isNull()) {
        // Set before the Raster is made from it: at ratio 2, Qt counts 3840 device pixels as 1920
        // wide.
        image.setDevicePixelRatio(ratio);
        const platform::Raster shot(image);
        picture.copyFrom(shot, {0, 0}, shot.size(), {0, 0});
    }
    return picture;
}

} // namespace quelo
