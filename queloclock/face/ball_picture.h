// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "queloclock/clock_settings.h"

#include <QFont>
#include <QString>

namespace quelo {

// The shaded ball: concentric discs round the picture's centre, one pixel smaller in radius
// each and 16 lighter in every channel (clamped at 255). Returns how many discs were drawn. On
// a picture of more device pixels than pixels the discs are the same, with finer rims.
int PaintBall(platform::Raster& picture, int red, int green, int blue);

// Prints the text centred on the picture with a transparent background.
void PrintCentred(platform::Raster& picture, const QString& text, platform::BgrColour colour,
                  const QFont& font);

// A ball of the given kind on its back colour M_Color_B, without a number; ratio: the device
// pixels to the pixel of the screen it shows on.
platform::Raster PlainBall(const ClockSettings& s, int kind, qreal ratio = 1);

// The finished picture of numeral k: the plain numeral ball and, when Moji(1), its number.
platform::Raster NumeralBallPicture(const ClockSettings& s, int k, const QFont& font,
                                    qreal ratio = 1);

// A hand ball of the given kind printed with the text, when its Moji flag is set.
platform::Raster HandBallPicture(const ClockSettings& s, int kind, const QString& text,
                                 const QFont& font);

} // namespace quelo
