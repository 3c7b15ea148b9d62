// SPDX-License-Identifier: MIT
#include "queloclock/face/hour_pointer.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quelo {

// Draws an arrow and a small shaded ball into a transparent square image and returns it, for use
// as a mouse pointer.
QImage HourBallPointer() {
    constexpr int kSize = 32;
    QImage picture(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath arrow;
    // The tip has to agree with kHourBallPointerHotSpot.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 18);
    arrow.lineTo(5.5, 14);
    arrow.lineTo(9, 21);
    arrow.lineTo(12, 19.5);
    arrow.lineTo(8.5, 13);
    arrow.lineTo(14, 13);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);

    // The hour ball's own colours: dark teal at the rim, lighter towards the centre.
    QRadialGradient shade(QPointF(22, 23), 8);
    shade.setColorAt(0, QColor(0xA0, 0xFF, 0xFF));
    shade.setColorAt(1, QColor(0x00, 0x80, 0x80));
    painter.setPen(QPen(QColor(0x00, 0x40, 0x40), 1));
    painter.setBrush(shade);
    // With half the pen's width the ball reaches 8 pixels from its centre, to 30 across and 31
    // down, just inside the picture.
    painter.drawEllipse(QPointF(22, 23), 7.5, 7.5);
    // Ends painting before the image is handed out.
    painter.end();
    return picture;
}

} // namespace quelo
