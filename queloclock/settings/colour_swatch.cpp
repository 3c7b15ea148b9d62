// SPDX-License-Identifier: MIT
#include "queloclock/settings/colour_swatch.h"

#include <QPainter>
#include <qdrawutil.h>

namespace quelo {

// Stores a colour and schedules a repaint, which fills the whole widget, as the opaque-paint
// attribute demands, and then draws the raised edge over the fill.
ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourSwatch::setColour(platform::BgrColour colour) {
    colour_ = colour;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), platform::toQColor(colour_));
    qDrawWinPanel(&painter, rect(), palette(), false);
}

} // namespace quelo
