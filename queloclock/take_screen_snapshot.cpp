// SPDX-License-Identifier: MIT
#include "queloclock/take_screen_snapshot.h"

#include "platform/screen.h"
#include "queloclock/quelo_log.h"

namespace quelo {

platform::BasicTask<QImage> TakeScreenSnapshot(const platform::ScreenInfo& screen, int x1, int y1,
                                               int x2, int y2) {
    QImage shot = co_await screen.snapshot(QRect(x1, y1, x2 - x1, y2 - y1));
    if (shot.isNull()) {
        qCWarning(lcQuelo) << "screen photograph not taken: the desktop gave no picture of it";
    }
    co_return shot;
}

platform::Raster SnapshotPicture(const QImage& shot, QSize size, qreal ratio,
                                 platform::BgrColour plain) {
    platform::Raster picture(size, plain, ratio);
    if (!shot.isNull()) {
        QImage image = shot;
        image.setDevicePixelRatio(ratio);
        const platform::Raster raster(image);
        picture.copyFrom(raster, {0, 0}, raster.size(), {0, 0});
    }
    return picture;
}

} // namespace quelo
