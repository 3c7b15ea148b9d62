// SPDX-License-Identifier: MIT
#include "platform/clipboard.h"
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
    // A null image plays the refused grab for any rectangle. The monitor and the twips per pixel
    // still answer as usual, so only the pixels are missing.
    QImage snapshot(const QRect&) const override { return {}; }
};

QImage Coloured(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(TakeScreenSnapshot, PutsThePhotographOfTheRectangleOnTheClipboard) {
    const platform::FixedScreenInfo screen(QSize(640, 480));
    platform::MemoryClipboard clipboard;
    // The small picture put here first means the size checks below cannot pass on what was there
    // before the call.
    clipboard.setImage(Coloured(QSize(5, 5), qRgb(1, 2, 3)));
    quelo::TakeScreenSnapshot(screen, clipboard, 0, 0, 640, 480);
    EXPECT_EQ(clipboard.image().size(), QSize(640, 480));
    // The four numbers are left, top, right and bottom, not a width and height: 110 - 10 gives 100
    // pixels across and 70 - 20 gives 50 down.
    quelo::TakeScreenSnapshot(screen, clipboard, 10, 20, 110, 70);
    EXPECT_EQ(clipboard.image().size(), QSize(100, 50));
}

TEST(TakeScreenSnapshot, AnUnreadableScreenLeavesThePlainWhitePicture) {
    const UnreadableScreen screen;
    platform::MemoryClipboard clipboard;
    // The older picture is red and has exactly the size asked for, so if it were left in place its
    // size would not give it away; the null check and the white pixel would.
    clipboard.setImage(Coloured(QSize(640, 480), qRgb(200, 0, 0)));
    quelo::TakeScreenSnapshot(screen, clipboard, 0, 0, 640, 480);
    // No older picture is read back as the photograph.
    EXPECT_TRUE(clipboard.image().isNull());
    const platform::Raster picture = quelo::ClipboardPicture(clipboard, QSize(640, 480));
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(picture.pixel(320, 240), 0xFFFFFFu);
}

TEST(ClipboardPicture, ShowsTheClipboardsPictureFromTheTopLeftOnWhite) {
    platform::MemoryClipboard clipboard;
    clipboard.setImage(Coloured(QSize(30, 20), qRgb(0, 0, 255)));
    const platform::Raster picture = quelo::ClipboardPicture(clipboard, QSize(60, 40));
    // Pixel (29, 19) is the last one inside the 30 by 20 picture. The two below lie just past its
    // right edge and under its bottom edge, where white must show and the picture must be neither
    // stretched nor repeated.
    EXPECT_EQ(picture.pixel(29, 19), 0xFF0000u); // blue as 0x00BBGGRR
    EXPECT_EQ(picture.pixel(30, 19), 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(10, 39), 0xFFFFFFu);
}

TEST(ClipboardPicture, APhotographOfTwiceTheDevicePixelsCoversTheWholePicture) {
    platform::MemoryClipboard clipboard;
    QImage shot = Coloured(QSize(1280, 960), qRgb(10, 20, 30));
    // A single odd pixel in the last column and row shows whether the photograph was cropped or
    // scaled: at ratio 2, 640 by 480 needs all 1280 by 960 device pixels.
    shot.setPixel(1279, 959, qRgb(200, 100, 50)); // the far corner of the screen
    clipboard.setImage(shot);
    const platform::Raster picture = quelo::ClipboardPicture(clipboard, QSize(640, 480), 2);
    EXPECT_EQ(picture.size(), QSize(640, 480));
    EXPECT_EQ(picture.ratio(), 2);
    EXPECT_EQ(picture.image().size(), QSize(1280, 960));
    EXPECT_EQ(picture.image().pixel(1279, 959), qRgb(200, 100, 50));
    EXPECT_EQ(picture.pixel(0, 0), platform::fromRgb(qRgb(10, 20, 30)));
}

} // namespace
