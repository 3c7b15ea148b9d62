// SPDX-License-Identifier: MIT
#include "queloclock/face/ball_picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace quelo {

// Draws the clock's balls: a shaded disc on the back colour, then a text in its middle if wanted.
// PlainBall makes the picture, and NumeralBallPicture and HandBallPicture both start from it and
// print when the kind's Moji flag is set. The shading depends on the order of painting: each disc
// is smaller and lighter than the one before and covers all but its rim. There are at most 64
// discs, fewer on small balls: size 25 has its centre at 12.5 and gets 13, for i from 0 to 12.
int PaintBall(platform::Raster& picture, int red, int green, int blue) {
    const float cx = static_cast<float>(picture.width()) / 2.0f;
    const float cy = static_cast<float>(picture.height()) / 2.0f;
    QPainter painter(&picture.image());
    painter.setPen(Qt::NoPen);
    int discs = 0;
    for (int i = 0; i <= 63; ++i) {
        if (static_cast<float>(i) > cx || static_cast<float>(i) > cy) {
            break;
        }
        // A channel that starts at 200 reaches the limit at i = 4 (264, cut to 255), one that
        // starts at 0 at i = 16.
        const int lift = 16 * i;
        painter.setBrush(QColor(std::min(255, red + lift), std::min(255, green + lift),
                                std::min(255, blue + lift)));
        const qreal radius = cy - static_cast<float>(i);
        painter.drawEllipse(QPointF(cx, cy), radius, radius);
        ++discs;
    }
    return discs;
}

void PrintCentred(platform::Raster& picture, const QString& text, platform::BgrColour colour,
                  const QFont& font) {
    if (text.isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(font);
    // Both offsets turn negative when the text is larger than the ball; it then stays centred and
    // is cut off evenly at the edges.
    const double x = (picture.width() - metrics.horizontalAdvance(text)) / 2;
    const double y = (picture.height() - metrics.height()) / 2;
    QPainter painter(&picture.image());
    painter.setFont(font);
    painter.setPen(platform::toQColor(colour));
    // drawText takes the baseline, not the top of the text, hence the added ascent.
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

platform::Raster PlainBall(const ClockSettings& s, int kind, qreal ratio) {
    // At least one pixel, since a QPainter cannot paint on an empty image.
    const int size = std::max<int>(1, s.Ball_Size);
    platform::Raster picture(QSize(size, size), s.M_Color_B, ratio);
    const platform::BgrColour base = s.M_Color[static_cast<std::size_t>(kind)];
    PaintBall(picture, platform::redOf(base), platform::greenOf(base), platform::blueOf(base));
    return picture;
}

platform::Raster NumeralBallPicture(const ClockSettings& s, int k, const QFont& font, qreal ratio) {
    platform::Raster picture = PlainBall(s, kNumerals, ratio);
    if (s.Moji[kNumerals]) {
        PrintCentred(picture, QString::number(k), s.M_Color_J[kNumerals], font);
    }
    return picture;
}

platform::Raster HandBallPicture(const ClockSettings& s, int kind, const QString& text,
                                 const QFont& font) {
    platform::Raster picture = PlainBall(s, kind);
    const auto at = static_cast<std::size_t>(kind);
    if (s.Moji[at]) {
        PrintCentred(picture, text, s.M_Color_J[at], font);
    }
    return picture;
}

} // namespace quelo
