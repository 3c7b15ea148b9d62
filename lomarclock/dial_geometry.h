// SPDX-License-Identifier: MIT
#pragma once

#include "common/dial.h"
#include "lomarclock/pendulum_settings.h"

#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

namespace lomar {

using common::DialAngle;
using common::kFullTurn;
using common::kQuarterTurn;

// A coordinate handed to a drawing call: the nearest whole pixel, halves to the even neighbour.
QPoint RoundToPixel(QPointF point);

// The user coordinate system of a dial picture: (left, top)-(right, bottom) in dial units spread
// over the picture's pixels, y growing downwards, (0, 0) in the middle.
class DialFrame {
  public:
    DialFrame(QSizeF pixels, const ScaleFactors& scale);

    double pixelsPerUnitX() const { return pixels_.width() / (right_ - left_); }
    double pixelsPerUnitY() const { return pixels_.height() / (bottom_ - top_); }
    QPointF toPixels(QPointF dialPoint) const { return transform().map(dialPoint); }
    // The pixel a drawing call gets for a dial point: rounded, halves to the even neighbour.
    QPoint toDevice(QPointF dialPoint) const;
    // Dial units to pixels, for a QPainter.
    QTransform transform() const;

  private:
    QSizeF pixels_;
    double left_;
    double top_;
    double right_;
    double bottom_;
};

// Where numeral k (1 to 12) is printed: the top-left corner, in pixels, of its text of the given
// pixel size, centred 8 dial units from the middle. Unrounded.
QPointF NumeralTopLeft(const DialFrame& frame, int k, QSizeF textPx);

// The four corners of a hand, in dial units: the tip at the exact angle, the two side points a
// hair off the centre a quarter turn either side of the whole dial position, and the tail one
// unit behind the centre.
struct HandOutline {
    QPointF tip;
    QPointF side1;
    QPointF side2;
    QPointF tail;
};

HandOutline HandGeometry(double angle, double length, int position);

// The second ring's radius in dial units, measured along the horizontal axis (the ring stays
// circular on the screen).
inline constexpr double kRingRadius = 1.8;
inline constexpr double kHourHandLength = 6;
inline constexpr double kMinuteHandLength = 8;

// The hands at a time of day: their angles and dial positions (0 to 60).
struct HandSet {
    double hourAngle = 0;
    double minuteAngle = 0;
    double secondAngle = 0;
    int hourPosition = 0;
    int minutePosition = 0;
    int secondPosition = 0;
};

HandSet HandsAt(int hour, int minute, int second);

} // namespace lomar
