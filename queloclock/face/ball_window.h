// SPDX-License-Identifier: MIT
#pragma once

#include "common/twips_layout.h"
#include "platform/ball_window_system.h"
#include "platform/raster.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <memory>

namespace quelo {

// One round, frameless ball of the clock. It shows its picture; clearing brings back the
// background picture (the shaded ball, with its numeral on a numeral ball). Its place is kept
// in twips, as the clock computes it, and shown at the nearest pixel.
class BallWindow final : public QObject {
    Q_OBJECT

  public:
    BallWindow(platform::BallWindowSystem& system, int ballNumber, int twipsPerPixelX,
               int twipsPerPixelY);

    // Sizes the window to the picture, gives it the inscribed elliptic shape and makes the
    // picture its background.
    void setBackgroundPicture(const platform::Raster& picture);
    // Clears the picture back to the background and prints the text centred on it. Printing the
    // text the window already shows changes nothing and repaints nothing.
    void showText(const QString& text, platform::BgrColour colour, const QFont& font);
    // The picture the window shows now.
    const platform::Raster& picture() const { return picture_; }

    QPoint topLeftTwips() const { return topLeftTwips_; }
    QSize sizeTwips() const;
    void moveToTwips(QPoint topLeft);
    // The place in screen pixels; a drag moves the window by pixels.
    void moveTo(QPoint topLeft) { surface_->moveTo(topLeft); }
    QPoint position() const { return surface_->position(); }
    QRect geometry() const { return surface_->geometry(); }
    // The window's round shape on the screen.
    QRegion shapeOnScreen() const;

    // Shows the window without giving it the focus and brings it to the front.
    void show() { surface_->show(); }
    void hide() { surface_->hide(); }
    bool isVisible() const { return surface_->isVisible(); }
    void raise() { surface_->raise(); }
    void setTopMost(bool topMost) { surface_->setTopMostBand(topMost); }
    void setPointer(const QImage& picture, QPoint hotSpot) {
        surface_->setPointer(picture, hotSpot);
    }

    // True once the window has painted its picture on the screen.
    bool painted() const { return paintCount() > 0; }
    // How many times it has painted its picture on the screen.
    int paintCount() const { return surface_->paintCount(); }
    void repaint() { surface_->repaint(); }

  signals:
    void pressed(int ballNumber, Qt::MouseButton button, QPoint globalPos);
    void moved(int ballNumber, QPoint globalPos);
    void released(int ballNumber, Qt::MouseButton button, QPoint globalPos);

  private:
    int ballNumber_;
    common::TwipsLayout twips_;
    std::unique_ptr<platform::BallSurface> surface_;
    platform::Raster background_;
    platform::Raster picture_;
    QString shownText_;
    // The pictures printed so far with each text, in the colour and font they were printed in:
    // a hand ball shows at most sixty texts, and printing one costs more than the rest of a tick.
    QHash<QString, platform::Raster> printed_;
    platform::BgrColour printedColour_ = 0;
    QFont printedFont_;
    QPoint topLeftTwips_;
};

} // namespace quelo
