// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

namespace platform {

// The face places the balls in Qt's logical pixels; X counts device pixels. On a scaled screen
// Qt keeps each screen's corner and scales what lies in it.
QPoint ToDevicePixels(QPoint logical);
QPoint ToLogicalPixels(QPoint device);

} // namespace platform
