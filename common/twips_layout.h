// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace common {

// Places widgets designed in twips at the nearest pixels of a screen.
class TwipsLayout {
  public:
    TwipsLayout(int twipsPerPixelX, int twipsPerPixelY);

    int toPixelsX(int twips) const;
    int toPixelsY(int twips) const;
    QSize toPixels(int widthTwips, int heightTwips) const;
    QSize toTwips(QSize pixels) const {
        return {pixels.width() * twipsPerPixelX_, pixels.height() * twipsPerPixelY_};
    }
    void place(QWidget& widget, int left, int top, int width, int height) const;

    // A window around a client area of that many pixels, centred on a screen of that size in
    // twips: its frame is allowed 8 pixels across and 27 down, as the dialogs were designed.
    QRect centredWindow(QSize clientPixels, QSize screenTwips) const;

  private:
    int twipsPerPixelX_;
    int twipsPerPixelY_;
};

} // namespace common
