// SPDX-License-Identifier: MIT
#include "queloclock/face/version_titles.h"

#include "platform/random_source.h"
#include "queloclock/face/ring_geometry.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace quelo {

namespace {
// Prints three centred title lines with shadows into a master picture, then plays them onto a
// display picture block by block. PrintTitles must run first, since the rectangles it returns tell
// the animation which parts of the master to copy. TitleAnimation::run awaits one effect per line,
// pauses, and wipes the titles away by copying from the clean picture. The effects check a stop
// flag owned by the caller before each block, and a false result passes up through run and ends
// it.
constexpr platform::BgrColour kShadowGrey = 0x808080;
constexpr int kShadowOffset = 4;
} // namespace

platform::BgrColour PickTitleColour(platform::RandomSource& random) {
    random.randomize();
    int c = static_cast<int>(std::floor(16 * random.rnd()));
    // A draw of 8 is turned into 0, so colour 8 is never picked and colour 0 comes up for two of
    // the sixteen draws.
    if (c == 8) {
        c = 0;
    }
    return platform::paletteColour(c);
}

TitleLines PrintTitles(platform::Raster& master, const QFont& font, platform::BgrColour line2) {
    struct Line {
        QString text;
        int row; // -1 above the middle line, 0 the middle, 1 below
        platform::BgrColour colour;
    };
    const std::array<Line, 3> lines = {Line{QStringLiteral("Quelo Watch"), -1, 0},
                                       Line{QStringLiteral("Version 2.06"), 0, line2},
                                       Line{QStringLiteral("Designed by Velnor"), 1, 0}};
    TitleLines out;
    QPainter painter(&master.image());
    painter.setFont(font);
    // Measured for the image itself, so that the widths fit its resolution and not the screen's.
    const QFontMetrics metrics(font, &master.image());
    const int width = master.width();
    const int height = master.height();
    for (std::size_t n = 1; n <= 3; ++n) {
        const Line& line = lines[n - 1];
        const int tw = metrics.horizontalAdvance(line.text);
        const int th = metrics.height();
        // The halving is a whole-number division that drops the rest: 301 - 200 gives 50. A text
        // wider than the picture gets a negative x and is cut on both sides.
        const int cx = static_cast<int>(std::nearbyint(width - tw)) / 2;
        const int cy = static_cast<int>(std::nearbyint(height - th)) / 2;
        const int x = cx;
        const int y = cy + line.row * th;
        painter.setPen(platform::toQColor(kShadowGrey));
        // The shadow is drawn first so that the text covers it. drawText expects the baseline,
        // hence the ascent added to the top.
        painter.drawText(x + kShadowOffset, y + kShadowOffset + metrics.ascent(), line.text);
        // The entries are numbered 1 to 3, as the effects use them; index 0 is not filled.
        out.TitleX[n] = x;
        out.TitleY[n] = y;
        // The size includes the shadow, or the effects would leave its right and lower edge
        // uncopied.
        out.TitleW[n] = tw + kShadowOffset;
        out.TitleH[n] = th + kShadowOffset;
        painter.setPen(platform::toQColor(line.colour));
        painter.drawText(x, y + metrics.ascent(), line.text);
    }
    return out;
}

// The flag is taken by reference so that a stop set during the run is seen; it must outlive the
// animation.
TitleAnimation::TitleAnimation(platform::Raster& display, const platform::Raster& master,
                               const platform::Raster& clean, const TitleLines& lines,
                               const bool& stop, std::function<platform::Task()> refresh,
                               std::function<platform::Task()> waitForNextSecond)
    : display_(display), master_(master), clean_(clean), lines_(lines), stop_(stop),
      refresh_(std::move(refresh)), waitForNextSecond_(std::move(waitForNextSecond)) {}

// Source and target are the same place, so display, master and clean must share one layout.
void TitleAnimation::copyBlock(const platform::Raster& from, double x, double y, int size) {
    const QPoint at(RoundHalfEven(x), RoundHalfEven(y));
    display_.copyFrom(from, at, QSize(size, size), at);
}

platform::BasicTask<bool> TitleAnimation::closeInLine1() {
    const auto& l = lines_;
    double right = l.TitleX[1] + l.TitleW[1];
    // Two columns move from the outer edges towards the middle, with one refresh for each pair.
    // For a line at 100 that is 80 wide, x goes from 100 to 140 while right goes from 180 to 140,
    // in 11 steps.
    for (double x = l.TitleX[1]; x <= l.TitleX[1] + l.TitleW[1] / 2; x += 4) {
        for (double y = l.TitleY[1]; y <= l.TitleY[1] + l.TitleH[1]; y += 4) {
            if (stop_) {
                co_return false;
            }
            copyBlock(master_, x, y, 4);
            copyBlock(master_, right, y, 4);
        }
        co_await refresh_();
        right -= 4;
    }
    co_return true;
}

platform::BasicTask<bool> TitleAnimation::fillInLine2() {
    const auto& l = lines_;
    for (double y = l.TitleY[2]; y <= l.TitleY[2] + l.TitleH[2]; y += 2) {
        for (double x = l.TitleX[2]; x <= l.TitleX[2] + l.TitleW[2]; x += 2) {
            if (stop_) {
                co_return false;
            }
            copyBlock(master_, x, y, 2);
        }
        co_await refresh_();
    }
    co_return true;
}

platform::BasicTask<bool> TitleAnimation::openLine3() {
    const auto& l = lines_;
    const double middle = l.TitleX[3] + l.TitleW[3] / 2;
    // The reverse of the first line's effect: both columns start in the middle and move outwards.
    // For a line at 100 that is 80 wide, x ends at 180 and left at 100.
    double left = middle;
    for (double x = middle; x <= l.TitleX[3] + l.TitleW[3]; x += 4) {
        for (double y = l.TitleY[3]; y <= l.TitleY[3] + l.TitleH[3]; y += 4) {
            if (stop_) {
                co_return false;
            }
            copyBlock(master_, x, y, 4);
            copyBlock(master_, left, y, 4);
        }
        co_await refresh_();
        left -= 4;
    }
    co_return true;
}

platform::BasicTask<bool> TitleAnimation::wipeOut() {
    const auto& l = lines_;
    const double middle = l.TitleX[3] + l.TitleW[3] / 2;
    double left = middle;
    for (double x = middle; x <= l.TitleX[3] + l.TitleW[3]; x += 4) {
        for (double y = l.TitleY[1]; y <= l.TitleY[3] + l.TitleH[3]; y += 4) {
            if (stop_) {
                co_return false;
            }
            copyBlock(clean_, x, y, 4);
            copyBlock(clean_, left, y, 4);
        }
        co_await refresh_();
        left -= 4;
    }
    co_return true;
}

platform::BasicTask<bool> TitleAnimation::run() {
    const bool line1 = co_await closeInLine1();
    if (!line1) {
        co_return false;
    }
    const bool line2 = co_await fillInLine2();
    if (!line2) {
        co_return false;
    }
    const bool line3 = co_await openLine3();
    if (!line3) {
        co_return false;
    }
    // Holds the finished titles for three calls of the wait. A stop ends the loop after the
    // current wait, and wipeOut then returns false before it copies a block.
    for (int pause = 0; pause < 3 && !stop_; ++pause) {
        co_await waitForNextSecond_();
    }
    co_return co_await wipeOut();
}

} // namespace quelo
