// SPDX-License-Identifier: MIT
#include "comparing_canvas.h"
#include "queloclock/face/ball_picture.h"
#include "queloclock/show/dispatcher.h"
#include "queloclock/show/stage_back_buffer.h"
#include "show_test_support.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace showtest;
using quelo::OpeningEffect;
using quelo::StageBackBuffer;

// Checks the pixels that StageBackBuffer produces, both over whole shows and call by call. The
// show tests load a stage from a changed clock set-up, play it on a ComparingCanvas and expect its
// mismatch counts for screen and buffer to stay at zero. The other tests drive a buffer directly
// and read pixels from the back buffer or from an image it is painted on.
TEST(StageBackBuffer, UpdatingOnlyWhatChangedShowsWhatAFullRepaintShows) {
    struct Case {
        OpeningEffect effect;
        // At 15 twips to the pixel, (3000, 2250) is pixel (200, 150), the middle of the 400 x 300
        // screen. (-200, 4300) is about (-13, 287), across the left edge and close to the bottom
        // one.
        QPoint form; // twips
    };
    const Case cases[] = {
        {OpeningEffect::Zoom, {3000, 2250}},   {OpeningEffect::Spiral, {3000, 2250}},
        {OpeningEffect::Orbit1, {3000, 2250}}, {OpeningEffect::Orbit2, {3000, 2250}},
        {OpeningEffect::Orbit2, {-200, 4300}}, // a clock partly off the screen
    };
    for (const Case& c : cases) {
        ClockSetup setup;
        setup.screenPx = QSize(400, 300);
        setup.loop = 2;
        setup.formTwips = c.form;
        quelo::StageInput input = quelo::ClockSetupInput(setup);
        // Must be set before LoadStage, because the canvas and the sprites below take the colour
        // from the loaded geometry. It has bits in all three channels, so OR-ing a sprite onto it
        // differs from plain copying.
        input.settings.M_Color_B = 0x203040;
        quelo::StageGeometry geometry;
        quelo::StageState state;
        quelo::LoadStage(geometry, state, input);
        ComparingCanvas canvas(setup.screenPx, geometry, DistinctSprites(25, geometry.M_Color_B),
                               Gradient(setup.screenPx));
        // Fixed values make a mismatch repeatable.
        platform::ScriptedRandom random({0.13, 0.71, 0.42, 0.97, 0.05, 0.58});
        quelo::WaitingClock clock(QTime(3, 0));
        quelo::Stage stage(geometry, state, canvas, random, clock, clock);
        // The iris needs the photograph, so it is hidden only afterwards, and the redraw that
        // starts the show comes last.
        platform::RunToEnd(stage.IrisToClock());
        stage.HidePhotograph();
        platform::RunToEnd(quelo::PlayShowFromRedraw(stage, c.effect));

        // Without a floor on the frames, a run that drew almost nothing would pass with zero
        // mismatches. The iris alone gives 67 frames at this ball size and the default radius.
        EXPECT_GT(canvas.frames, 67 + 60 + 100);
        EXPECT_EQ(canvas.screenMismatches, 0) << static_cast<int>(c.effect);
        EXPECT_EQ(canvas.bufferMismatches, 0) << static_cast<int>(c.effect);
    }
}

// Every show: zoomed and mirrored sprites, frames drawn without clearing, several clears in a
// frame.
TEST(StageBackBuffer, EveryShowUpdatingOnlyWhatChangedShowsWhatAFullRepaintShows) {
    for (const int hour : kEveryHour) {
        ClockSetup setup;
        setup.screenPx = QSize(400, 300);
        setup.loop = 2;
        setup.formTwips = QPoint(3000, 2250);
        setup.hour = hour;
        quelo::StageInput input = quelo::ClockSetupInput(setup);
        input.settings.M_Color_B = 0x203040;
        // Geometry, state and canvas are new for each hour, so a mismatch belongs to the hour
        // named in the message and no show inherits values from the one before.
        quelo::StageGeometry geometry;
        quelo::StageState state;
        quelo::LoadStage(geometry, state, input);
        ComparingCanvas canvas(setup.screenPx, geometry, DistinctSprites(25, geometry.M_Color_B),
                               Gradient(setup.screenPx));
        platform::ScriptedRandom random({0.13, 0.71, 0.42, 0.97, 0.05, 0.58});
        quelo::WaitingClock clock(QTime(3, 0));
        quelo::Stage stage(geometry, state, canvas, random, clock, clock);
        // There is no iris in this run, so the photograph is taken away directly before the first
        // redraw.
        stage.HidePhotograph();
        platform::RunToEnd(quelo::PlayShowFromRedraw(stage, OpeningEffect::None));

        EXPECT_GT(canvas.frames, 20) << "hour " << hour;
        EXPECT_EQ(canvas.screenMismatches, 0) << "hour " << hour;
        EXPECT_EQ(canvas.bufferMismatches, 0) << "hour " << hour;
    }
}

TEST(StageBackBuffer, SpritesAreOredOntoTheShowColour) {
    quelo::ClockSettings settings;
    settings.Ball_Size = 25;
    settings.M_Color_B = 0x404040;
    // The ball is built from these settings, so its colour has to be in place before PlainBall is
    // called.
    settings.M_Color[quelo::kNumerals] = 0x800000;
    const platform::Raster ball = quelo::PlainBall(settings, quelo::kNumerals);
    std::array<platform::Raster, quelo::kBallCount + 1> sprites;
    // Only sprite 1 is filled, as it is the only one drawn.
    sprites[1] = ball;
    StageBackBuffer buffer(QSize(100, 80), settings.M_Color_B, 25, sprites, platform::Raster(),
                           StageBackBuffer::Updates::ChangedAreas, {});
    buffer.clear();
    buffer.drawSprite(1, {10, 20});
    const platform::Raster& back = buffer.backBuffer();
    // The corners are the show colour OR-ed with itself; the ball is lightened by it.
    EXPECT_EQ(back.pixel(10, 20), 0x404040u);
    // (12, 12) is the middle of a 25-pixel ball. OR-ing adds bits and never removes them: a ball
    // pixel of 0x800000 would come out as 0xC04040.
    EXPECT_EQ(back.pixel(10 + 12, 20 + 12), ball.pixel(12, 12) | 0x404040u);
    // The ball covers x 10 to 34 and y 20 to 44, so this pixel shows what clear() alone leaves.
    EXPECT_EQ(back.pixel(50, 50), 0x404040u);
}

TEST(StageBackBuffer, ThePhotographShowsWholeThenInsideTheIrisThenNotAtAll) {
    const QSize size(120, 90);
    const platform::Raster photograph = Gradient(size);
    StageBackBuffer buffer(size, 0x000010, 10, {}, photograph,
                           StageBackBuffer::Updates::ChangedAreas, {});
    // Paints the whole stage on a new image at each call, so a probe shows the buffer's present
    // state and nothing of an earlier paint. The painter is ended before the pixel is read.
    const auto seen = [&](int x, int y) {
        QImage screen(size, QImage::Format_RGB32);
        QPainter painter(&screen);
        buffer.paint(painter, QRect(QPoint(), size));
        painter.end();
        return platform::fromRgb(screen.pixel(x, y));
    };
    EXPECT_EQ(seen(2, 2), photograph.pixel(2, 2));
    // The ellipse has its centre at (50, 30) and half-axes of 30 and 20. For (21, 11) the sum
    // (29/30)² + (19/20)² is about 1.84, above 1 and so outside.
    buffer.showPhotographIn(QRect(20, 10, 60, 40));
    EXPECT_EQ(seen(50, 30), photograph.pixel(50, 30));
    EXPECT_EQ(seen(21, 11), 0x000010u); // inside the bounds, outside the ellipse
    EXPECT_EQ(seen(2, 2), 0x000010u);
    buffer.hidePhotograph();
    EXPECT_EQ(seen(50, 30), 0x000010u);
}

// A photograph of a screen of two device pixels to the pixel shows every device pixel of it
// where it was taken, on a stage that draws in pixels.
TEST(StageBackBuffer, APhotographOfTwiceTheDevicePixelsShowsAtItsOwnResolution) {
    const QSize size(60, 40);
    QImage shot(size * 2, QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // Red and green carry the position and blue flips from pixel to pixel, so a shifted,
            // scaled or smoothed copy cannot equal the original.
            shot.setPixel(x, y, qRgb(x, y, (x + y) % 2 ? 255 : 0));
        }
    }
    // The 120 x 80 device pixels now measure 60 x 40 in the painter's units, the size of the
    // stage. The screen below gets the same ratio, which is why paint() is given size and not
    // twice it.
    shot.setDevicePixelRatio(2);
    StageBackBuffer buffer(size, 0x000010, 10, {}, platform::Raster(shot),
                           StageBackBuffer::Updates::ChangedAreas, {});
    QImage screen(size * 2, QImage::Format_RGB32);
    screen.setDevicePixelRatio(2);
    QPainter painter(&screen);
    buffer.paint(painter, QRect(QPoint(), size));
    painter.end();
    screen.setDevicePixelRatio(1);
    shot.setDevicePixelRatio(1);
    EXPECT_TRUE(screen == shot);
}

// Memory shared with the display server, say: the back buffer draws into it and never copies it
// away; memory that does not fit is not used.
TEST(StageBackBuffer, DrawsIntoTheMemoryItIsGivenWhereThatFits) {
    const QSize size(100, 80);
    // Declared before the buffer so that it outlives it: a QImage made over outside memory does
    // not own it. The filling value makes pixels that were never drawn stand out.
    std::vector<quint32> memory(static_cast<std::size_t>(size.width() * size.height()), 0xDEAD);
    const auto* start = reinterpret_cast<const uchar*>(memory.data());
    const auto sprites = DistinctSprites(25, 0x203040);
    StageBackBuffer buffer(size, 0x203040, 25, sprites, platform::Raster(),
                           StageBackBuffer::Updates::ChangedAreas, {},
                           QImage(reinterpret_cast<uchar*>(memory.data()), size.width(),
                                  size.height(), size.width() * 4, QImage::Format_RGB32));
    // Plain and zoomed draws, a clear and two presents go by before the address is checked, since
    // a QImage that detached in any of them would have moved to memory of its own.
    buffer.hidePhotograph();
    buffer.drawSprite(1, {10, 20});
    buffer.drawZoomedSprite(2, {90, 70}, -40);
    buffer.present();
    buffer.clear();
    buffer.drawSprite(3, {60, 5});
    buffer.present();
    const QImage& back = buffer.backBuffer().image();
    // constBits() reads the address without detaching, so the test itself cannot cause the copy it
    // looks for.
    ASSERT_EQ(back.constBits(), start);
    // Sprite 3 covers x 60 to 84 and y 5 to 29, so (5, 5) is cleared background and (72, 17) lies
    // in the coloured square.
    EXPECT_EQ(platform::fromRgb(back.pixel(5, 5)), 0x203040u);
    EXPECT_NE(platform::fromRgb(back.pixel(60 + 12, 5 + 12)), 0x203040u);

    // Memory of another size: the back buffer has memory of its own.
    for (const QSize other : {QSize(99, 80), QSize(100, 81)}) {
        // One is a column too narrow, the other a row too tall. The second has more than enough
        // pixels, so the test asks for an equal size, not just enough room.
        std::vector<quint32> wrong(static_cast<std::size_t>(other.width() * other.height()));
        StageBackBuffer own(size, 0x203040, 25, sprites, platform::Raster(),
                            StageBackBuffer::Updates::ChangedAreas, {},
                            QImage(reinterpret_cast<uchar*>(wrong.data()), other.width(),
                                   other.height(), other.width() * 4, QImage::Format_RGB32));
        EXPECT_NE(own.backBuffer().image().constBits(),
                  reinterpret_cast<const uchar*>(wrong.data()));
        EXPECT_EQ(own.rect().size(), size);
    }
}

} // namespace
