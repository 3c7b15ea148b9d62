// SPDX-License-Identifier: MIT
#include "platform/raster.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using platform::BgrColour;
using platform::Raster;

// A picture from rows of characters: '.' is 0, a digit d is the colour 0x11 * d in every channel,
// a letter A..F stands for 10..15 likewise.
Raster fromRows(std::initializer_list<std::string> rows) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width for all, so there must be at least one row and none may be
    // shorter than the first.
    const int w = static_cast<int>(rows.begin()->size());
    Raster r(QSize(w, h));
    int y = 0;
    for (const auto& row : rows) {
        for (int x = 0; x < w; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            // Digits sort before letters, so one comparison separates them: '7' gives 7 and 'C'
            // gives 12, which becomes 0xCC in each channel.
            const int level = c == '.' ? 0 : (c <= '9' ? c - '0' : c - 'A' + 10);
            r.image().setPixel(
                x, y, platform::toRgb(platform::bgr(level * 0x11, level * 0x11, level * 0x11)));
        }
        ++y;
    }
    return r;
}

std::string row(const Raster& r, int y) {
    std::string out;
    for (int x = 0; x < r.width(); ++x) {
        // Reads the red channel alone, which is enough for the greys that fromRows makes; 0xCC /
        // 0x11 is 12 and prints as 'C'.
        const int level = platform::redOf(r.pixel(x, y)) / 0x11;
        out += level == 0 ? '.' : static_cast<char>(level < 10 ? '0' + level : 'A' + level - 10);
    }
    return out;
}

TEST(Raster, OrCombinesPixelValuesWithoutBlending) {
    Raster stage(QSize(4, 1), 0x000102);
    Raster sprite(QSize(2, 1), 0x100000);
    // The arguments are source, place in the source, size, place in the target. Pixels 1 and 2
    // become 0x000102 | 0x100000 = 0x100102.
    stage.orFrom(sprite, {0, 0}, {2, 1}, {1, 0});
    EXPECT_EQ(stage.pixel(0, 0), 0x000102u);
    EXPECT_EQ(stage.pixel(1, 0), 0x100102u);
    EXPECT_EQ(stage.pixel(2, 0), 0x100102u);
    EXPECT_EQ(stage.pixel(3, 0), 0x000102u);
}

TEST(Raster, TransfersAreClippedOnBothSides) {
    const Raster sprite = fromRows({"12", "34"});
    Raster stage(QSize(3, 3));
    // Column 0 of the sprite falls off the left edge and its row 1 below the bottom, so only the
    // '2' lands, at (0, 2).
    stage.copyFrom(sprite, {0, 0}, {2, 2}, {-1, 2});
    EXPECT_EQ(row(stage, 0), "...");
    EXPECT_EQ(row(stage, 2), "2..");
    // A 5 x 5 block from (1, 1) reaches past the 2 x 2 sprite, and only its '4' remains to be
    // drawn.
    stage.orFrom(sprite, {1, 1}, {5, 5}, {2, 0});
    EXPECT_EQ(row(stage, 0), "..4");
    EXPECT_EQ(row(stage, 1), "...");
}

// Lines long enough to be combined several pixels at a time, with odd widths and offsets so
// that every line also has a remainder, against the pixel-by-pixel rule.
TEST(Raster, LongLinesCombineEveryPixelAsSinglePixelsDo) {
    for (const int width : {1, 3, 4, 5, 17, 63, 130}) {
        Raster sprite(QSize(width, 3));
        Raster stage(QSize(width + 9, 5), 0x010203);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                sprite.image().setPixel(x, y, static_cast<QRgb>(0xFF000000u | (x * 977 + y * 131)));
            }
        }
        Raster ored = stage;
        ored.orFrom(sprite, {0, 0}, {width, 3}, {7, 1});
        Raster copied = stage;
        copied.copyFrom(sprite, {0, 0}, {width, 3}, {7, 1});
        for (int y = 0; y < stage.height(); ++y) {
            for (int x = 0; x < stage.width(); ++x) {
                const bool inside = x >= 7 && x < 7 + width && y >= 1 && y < 4;
                const BgrColour under = stage.pixel(x, y);
                const BgrColour over = inside ? sprite.pixel(x - 7, y - 1) : 0;
                ASSERT_EQ(ored.pixel(x, y), under | over) << width << " at " << x << "," << y;
                ASSERT_EQ(copied.pixel(x, y), inside ? over : under)
                    << width << " at " << x << "," << y;
            }
        }
        Raster filled = stage;
        filled.fillRect(QRect(2, 1, width, 2), 0x405060);
        for (int x = 0; x < filled.width(); ++x) {
            const bool inside = x >= 2 && x < 2 + width;
            ASSERT_EQ(filled.pixel(x, 1), inside ? BgrColour{0x405060} : stage.pixel(x, 1));
            ASSERT_EQ(filled.pixel(x, 0), stage.pixel(x, 0));
        }
    }
}

TEST(Raster, StretchPicksNearestPixelsAndMirrorsForNegativeSizes) {
    const Raster sprite = fromRows({"1234"});
    struct Case {
        int x, width;
        const char* expected;
    };
    const Case cases[] = {
        {0, 8, "11223344"},  // doubled
        {0, 2, "24......"},  // halved: centres of the halves
        {8, -8, "44332211"}, // mirrored to the left of x
        {4, -4, "4321...."}, {2, 4, "..1234.."}, {-2, 4, "34......"}, // partly off the left edge
        {3, 0, "........"},                                           // zero size draws nothing
    };
    for (const auto& c : cases) {
        Raster stage(QSize(8, 1));
        // Halving to width 2 makes each target pixel span two source pixels; the centres fall at 1
        // and 3, hence "24". With a negative width x is the right edge, and drawing runs leftwards
        // from it.
        stage.stretchOrFrom(sprite, QRect(0, 0, 4, 1), c.x, 0, c.width, 1);
        EXPECT_EQ(row(stage, 0), c.expected) << "x " << c.x << " width " << c.width;
    }
}

TEST(Raster, StretchMirrorsVertically) {
    const Raster sprite = fromRows({"1", "2"});
    Raster stage(QSize(1, 4));
    // Height -4 from y 4 covers rows 3 up to 0, so the source's first row ends at the bottom.
    stage.stretchOrFrom(sprite, QRect(0, 0, 1, 2), 0, 4, 1, -4);
    EXPECT_EQ(row(stage, 0) + row(stage, 1) + row(stage, 2) + row(stage, 3), "2211");
}

TEST(Raster, FillRectStaysInside) {
    Raster stage(QSize(3, 2));
    // Rows -5 to 0 and columns 2 to 11 leave a single pixel inside, (2, 0).
    stage.fillRect(QRect(2, -5, 10, 6), 0xFFFFFF);
    EXPECT_EQ(row(stage, 0), "..F");
    EXPECT_EQ(row(stage, 1), "...");
}

// A picture of two device pixels to the pixel: places and sizes stay in pixels, each pixel is a
// block of 2 x 2 device pixels.
TEST(Raster, AtTwiceTheDevicePixelsPlacesStayInPixels) {
    Raster display(QSize(8, 4), 0x000000, 2);
    EXPECT_EQ(display.size(), QSize(8, 4));
    EXPECT_EQ(display.image().size(), QSize(16, 8));
    // Pixels 1 and 2 of row 1 are device columns 2 to 5 and rows 2 to 3, so device pixel (6, 2)
    // stays black.
    display.fillRect(QRect(1, 1, 2, 1), 0x112233);
    EXPECT_EQ(display.image().pixel(2, 2), platform::toRgb(0x112233));
    EXPECT_EQ(display.image().pixel(5, 3), platform::toRgb(0x112233));
    EXPECT_EQ(display.image().pixel(6, 2), platform::toRgb(0));
    EXPECT_EQ(display.pixel(2, 1), 0x112233u);

    Raster master(QSize(8, 4), 0x000000, 2);
    master.image().setPixel(9, 5, platform::toRgb(0x0000FF)); // inside pixel (4, 2)
    // Only one device pixel of the block is set, and not its first, so a copy made at one sample
    // per pixel would lose it.
    display.copyFrom(master, {4, 2}, {1, 1}, {4, 2});
    EXPECT_EQ(display.image().pixel(9, 5), platform::toRgb(0x0000FF));
    display.orFrom(master, {4, 2}, {1, 1}, {0, 0});
    EXPECT_EQ(display.image().pixel(1, 1), platform::toRgb(0x0000FF));

    // The pixel checked below comes from a block of a single colour, so the test does not settle
    // how mixed blocks are reduced.
    const Raster one = display.atRatioOne();
    EXPECT_EQ(one.ratio(), 1);
    EXPECT_EQ(one.image().size(), QSize(8, 4));
    EXPECT_EQ(one.pixel(1, 1), 0x112233u);
}

} // namespace
