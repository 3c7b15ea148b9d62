// SPDX-License-Identifier: MIT
#include "queloclock/show/stage_back_buffer.h"

#include <QPainter>
#include <cstdlib>
#include <utility>

namespace quelo {

namespace {

// Memory that does not match in size, format or pixel ratio is ignored, and the raster allocates
// its own.
platform::Raster BackBuffer(QSize size, platform::BgrColour background, QImage memory) {
    if (memory.size() != size || memory.format() != QImage::Format_RGB32 ||
        memory.devicePixelRatio() != 1) {
        return platform::Raster(size, background);
    }
    platform::Raster back(memory);
    // With the raster holding the only reference, drawing into it does not copy the pixels away.
    memory = QImage();
    // This first fill makes the whole buffer the show colour, which clear() relies on when it
    // refills only the areas drawn since.
    back.fill(background);
    return back;
}

} // namespace

// changed_ starts as the whole stage, so the first present repaints everything. rect() reads
// back_, which must therefore stay declared before changed_.
StageBackBuffer::StageBackBuffer(QSize size, platform::BgrColour background, int ballSize,
                                 std::array<platform::Raster, kBallCount + 1> sprites,
                                 platform::Raster photograph, Updates updates,
                                 PresentHandler onPresent, QImage backBufferMemory)
    : back_(BackBuffer(size, background, std::move(backBufferMemory))), background_(background),
      ballSize_(ballSize), sprites_(std::move(sprites)), photograph_(std::move(photograph)),
      updates_(updates), onPresent_(std::move(onPresent)), changed_(rect()) {}

void StageBackBuffer::touched(const QRect& area) {
    if (updates_ == Updates::WholeStage) {
        return;
    }
    const QRect onStage = area.intersected(rect());
    if (!onStage.isEmpty()) {
        pending_.push_back(onStage);
    }
}

// The two regions end at different times: present() empties changed_, clear() empties
// drawnSinceClear_. After three frames of a trail without a clear, each present has reported only
// its own sprites, yet the next clear still wipes all three.
void StageBackBuffer::foldPending() {
    if (pending_.empty()) {
        return;
    }
    QRegion drawn;
    for (const QRect& area : pending_) {
        drawn += area;
    }
    pending_.clear();
    drawnSinceClear_ += drawn;
    changed_ += drawn;
}

void StageBackBuffer::clear() {
    if (updates_ == Updates::WholeStage) {
        back_.fill(background_);
        return;
    }
    // Sprites drawn since the last present are still pending; without this fold they would escape
    // the refill.
    foldPending();
    // Everything outside what was drawn since the last clear is still the show colour.
    for (const QRect& area : drawnSinceClear_) {
        back_.fillRect(area, background_);
    }
    // Wiped areas count as changed too, or the old sprites would stay on the screen after the next
    // present.
    changed_ += drawnSinceClear_;
    drawnSinceClear_ = QRegion();
}

void StageBackBuffer::drawSprite(int sprite, QPoint topLeft) {
    if (sprite < 1 || sprite > kBallCount) {
        return;
    }
    const QSize square(ballSize_, ballSize_);
    back_.orFrom(sprites_[static_cast<std::size_t>(sprite)], {0, 0}, square, topLeft);
    touched(QRect(topLeft, square));
}

void StageBackBuffer::drawZoomedSprite(int sprite, QPoint topLeft, int size) {
    if (sprite < 1 || sprite > kBallCount) {
        return;
    }
    back_.stretchOrFrom(sprites_[static_cast<std::size_t>(sprite)],
                        QRect(0, 0, ballSize_, ballSize_), topLeft.x(), topLeft.y(), size, size);
    // A negative size reaches left and up from the place: x = 100 with size -30 covers 70 to 99.
    const int left = size > 0 ? topLeft.x() : topLeft.x() + size;
    const int top = size > 0 ? topLeft.y() : topLeft.y() + size;
    touched(QRect(left, top, std::abs(size), std::abs(size)));
}

void StageBackBuffer::present() {
    foldPending();
    const QRegion region = updates_ == Updates::WholeStage ? QRegion(rect()) : changed_;
    // Emptied before the handler runs, so a change made during the handler counts towards the next
    // frame.
    changed_ = QRegion();
    if (onPresent_) {
        onPresent_(region);
    }
}

QRect StageBackBuffer::photographBounds() const {
    switch (photographState_) {
    case Photograph::Whole:
        return rect();
    case Photograph::InIris:
        return iris_.intersected(rect());
    case Photograph::Hidden:
        break;
    }
    return {};
}

void StageBackBuffer::showPhotographIn(const QRect& ellipseBounds) {
    // The old bounds are added before iris_ is replaced and the new ones after: the first uncovers
    // the back buffer where the ellipse has left, the second shows the photograph where it has
    // come.
    changed_ += photographBounds();
    iris_ = ellipseBounds;
    photographState_ = Photograph::InIris;
    changed_ += photographBounds();
}

void StageBackBuffer::hidePhotograph() {
    // The bounds must be taken while the photograph is still showing, as they are empty once it is
    // hidden. The screen follows at the next present.
    changed_ += photographBounds();
    photographState_ = Photograph::Hidden;
}

void StageBackBuffer::paint(QPainter& painter, const QRegion& region) const {
    // Source mode overwrites the pixels below instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : region) {
        painter.drawImage(area.topLeft(), back_.image(), area);
    }
    if (photographState_ == Photograph::Hidden) {
        return;
    }
    QRegion seen =
        photographState_ == Photograph::Whole ? QRegion(rect()) : QRegion(iris_, QRegion::Ellipse);
    seen &= region;
    // The photograph may hold more device pixels than pixels: each shows as it was taken.
    const qreal ratio = photograph_.ratio();
    for (const QRect& area : seen) {
        // At a ratio of 2, an area at (10, 20) of 30 x 40 is read from (20, 40), 60 x 80 in the
        // photograph.
        const QRectF device(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio);
        painter.drawImage(QRectF(area), photograph_.image(), device);
    }
}

} // namespace quelo
