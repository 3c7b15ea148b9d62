// SPDX-License-Identifier: MIT
#include "platform/screen.h"
#include "queloclock/take_screen_snapshot.h"

#include <gtest/gtest.h>

namespace {

// A screen that cannot be read, as when the display refuses a grab.
class UnreadableScreen final : public platform::ScreenInfo {
  public:
    std::vector<QRect> monitorsPx() const override { return {QRect(0, 0, 640, 480)}; }
    int twipsPerPixelX() const override { return 15; }
    int twipsPerPixelY() const override { return 15; }
    platform::BasicTask<QImage> snapshot(QRect) const override { co_return QImage(); }
};

QImage Coloured(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(TakeScreenSnapshot, GivesThePhotographOfTheRectangle) {
    const platform::FixedScreenInfo screen(QSize(640, 480));
    EXPECT_EQ(platform::RunToEnd(quelo::TakeScreenSnapshot(screen, 0, 0, 640, 480)).size(),
              QSize(640, 480));
    EXPECT_EQ(platform::RunToEnd(quelo::TakeScreenSnapshot(screen, 10, 20, 110, 70)).size(),
              QSize(100, 50));
}

TEST(TakeScreenSnapshot, AnUnreadableScreenLeavesThePlainWhitePicture) {
    const UnreadableScreen screen;
    const QImage shot = platform::RunToEnd(quelo::TakeScreenSnapshot(screen, 0, 0, 640, 480));
    EXPECT_TRUE(shot.isNull());
    const platform::Raster picture = quelo::SnapshotPicture(shot, QSize(640, 480));
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(picture.pixel(320, 240), 0xFFFFFFu);
}

TEST(SnapshotPicture, ShowsThePhotographFromTheTopLeftOnWhite) {
    const platform::Raster picture =
        quelo::SnapshotPicture(Coloured(QSize(30, 20), qRgb(0, 0, 255)), QSize(60, 40));
    EXPECT_EQ(picture.pixel(29, 19), 0xFF0000u); // blue as 0x00BBGGRR
    EXPECT_EQ(picture.pixel(30, 19), 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(10, 39), 0xFFFFFFu);
}

TEST(SnapshotPicture, APhotographOfTwiceTheDevicePixelsCoversTheWholePicture) {
    QImage shot = Coloured(QSize(1280, 960), qRgb(10, 20, 30));
    shot.setPixel(1279, 959, qRgb(200, 100, 50)); // the far corner of the screen
    const platform::Raster picture = quelo::SnapshotPicture(shot, QSize(640, 480), 2);
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(picture.ratio(), 2);
    EXPECT_EQ(picture.image().size(), QSize(1280, 960));
    EXPECT_EQ(picture.image().pixel(1279, 959), qRgb(200, 100, 50));
    EXPECT_EQ(picture.pixel(0, 0), platform::fromRgb(qRgb(10, 20, 30)));
}

} // namespace
