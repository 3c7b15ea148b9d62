#pragma once

#include "common/twips_layout.h"
#include "platform/raster.h"

#include <QPoint>
#include <QRasterWindow>

namespace quelo {

// One round, frameless ball of the clock. It shows its picture; clearing brings back the
// background picture (the shaded ball, with its numeral on a numeral ball). Its place is kept
// in twips, as the clock computes it, and shown at the nearest pixel. A plain raster window, not
// a widget: a moved widget asks the display server for its frame on every move.
class BallWindow final : public QRasterWindow {
    Q_OBJECT

  public:
    BallWindow(int ballNumber, int twipsPerPixelX, int twipsPerPixelY);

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

    // True once the window has painted its picture on the screen.
    bool painted() const { return painted_; }

  signals:
    void pressed(int ballNumber, Qt::MouseButton button, QPoint globalPos);
    void moved(int ballNumber, QPoint globalPos);
    void released(int ballNumber, Qt::MouseButton button, QPoint globalPos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int ballNumber_;
    common::TwipsLayout twips_;
    platform::Raster background_;
    platform::Raster picture_;
    QString shownText_;
    QPoint topLeftTwips_;
    bool painted_ = false;
};

} // namespace quelo
