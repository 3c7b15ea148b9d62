// SPDX-License-Identifier: MIT
#include "common/twips_layout.h"

#include "common/dial.h"

#include <QWidget>
#include <algorithm>

namespace common {

namespace {
// Converts twips to pixels by dividing by a per-axis scale fixed at construction. Placing a widget
// converts each coordinate on its own, while centring works in twips and converts at the end.
// These allowances are pixels added to the client size.
constexpr int kFrameAllowanceX = 8;
constexpr int kFrameAllowanceY = 27;
} // namespace

// A scale below 1 becomes 1, which keeps the divisions below from dividing by zero.
TwipsLayout::TwipsLayout(int twipsPerPixelX, int twipsPerPixelY)
    : twipsPerPixelX_(std::max(1, twipsPerPixelX)), twipsPerPixelY_(std::max(1, twipsPerPixelY)) {}

int TwipsLayout::toPixelsX(int twips) const {
    return RoundHalfEven(static_cast<double>(twips) / twipsPerPixelX_);
}

int TwipsLayout::toPixelsY(int twips) const {
    return RoundHalfEven(static_cast<double>(twips) / twipsPerPixelY_);
}

QSize TwipsLayout::toPixels(int widthTwips, int heightTwips) const {
    return {toPixelsX(widthTwips), toPixelsY(heightTwips)};
}

void TwipsLayout::place(QWidget& widget, int left, int top, int width, int height) const {
    widget.setGeometry(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

QRect TwipsLayout::centredWindow(QSize clientPixels, QSize screenTwips) const {
    // At 15 twips per pixel, a client 200 wide gives 208 * 15 = 3120; on a screen of 28800 twips,
    // left is 12840, or pixel 856. A window larger than the screen gets a negative corner.
    const int widthTwips = (clientPixels.width() + kFrameAllowanceX) * twipsPerPixelX_;
    const int heightTwips = (clientPixels.height() + kFrameAllowanceY) * twipsPerPixelY_;
    const double left = (screenTwips.width() - widthTwips) / 2.0;
    const double top = (screenTwips.height() - heightTwips) / 2.0;
    return {RoundHalfEven(left / twipsPerPixelX_), RoundHalfEven(top / twipsPerPixelY_),
            clientPixels.width() + kFrameAllowanceX, clientPixels.height() + kFrameAllowanceY};
}

} // namespace common
