// SPDX-License-Identifier: MIT
#include "comparing_canvas.h"

#include <QPainter>

namespace showtest {

using quelo::StageBackBuffer;

namespace {

// Pixels outside the region keep what they had, so a change that a present fails to hand on stays
// visible as a difference between the screens.
void Repaint(QImage& screen, const StageBackBuffer& buffer, const QRegion& region) {
    QPainter painter(&screen);
    buffer.paint(painter, region);
}

} // namespace

ComparingCanvas::ComparingCanvas(QSize size, const quelo::StageGeometry& s,
                                 const std::array<platform::Raster, quelo::kBallCount + 1>& sprites,
                                 const platform::Raster& photograph) {
    for (std::size_t k = 0; k < 2; ++k) {
        // Index 0 is the buffer under test, index 1 the reference that repaints everything.
        const auto updates =
            k == 0 ? StageBackBuffer::Updates::ChangedAreas : StageBackBuffer::Updates::WholeStage;
        screens_[k] = QImage(size, QImage::Format_RGB32);
        // The callback holds this, so the canvas must stay at the address where it was built.
        buffers_[k] = std::make_unique<StageBackBuffer>(
            size, s.M_Color_B, s.Ball_Size, sprites, photograph, updates,
            [this, k](const QRegion& region) { Repaint(screens_[k], *buffers_[k], region); });
        // A new QImage has undefined pixels; without this first full paint the screens could
        // differ before anything is drawn.
        Repaint(screens_[k], *buffers_[k], QRect(QPoint(), size));
    }
}

// Like the other drawing calls, this goes to both buffers with the same arguments, so a difference
// can only come from how they update.
void ComparingCanvas::clear() {
    each([](StageBackBuffer& b) { b.clear(); });
}

void ComparingCanvas::drawSprite(int sprite, QPoint topLeft) {
    each([&](StageBackBuffer& b) { b.drawSprite(sprite, topLeft); });
}

void ComparingCanvas::drawZoomedSprite(int sprite, QPoint topLeft, int size) {
    each([&](StageBackBuffer& b) { b.drawZoomedSprite(sprite, topLeft, size); });
}

void ComparingCanvas::showPhotographIn(const QRect& ellipseBounds) {
    each([&](StageBackBuffer& b) { b.showPhotographIn(ellipseBounds); });
}

void ComparingCanvas::hidePhotograph() {
    each([](StageBackBuffer& b) { b.hidePhotograph(); });
}

// Both buffers present before anything is compared. Differences are counted, not asserted, so a
// run goes on to its end, and one frame can add to both counts.
void ComparingCanvas::present() {
    each([](StageBackBuffer& b) { b.present(); });
    ++frames;
    if (screens_[0] != screens_[1]) {
        ++screenMismatches;
    }
    if (buffers_[0]->backBuffer().image() != buffers_[1]->backBuffer().image()) {
        ++bufferMismatches;
    }
}

platform::Raster Gradient(QSize size) {
    platform::Raster picture(size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Red follows x and green follows y, so a step either way changes the colour, even
            // where 255 wraps to 0. Pixel (3, 5) gets red 3, green 5 and blue 6.
            picture.image().setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        }
    }
    return picture;
}

} // namespace showtest
