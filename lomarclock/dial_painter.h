// SPDX-License-Identifier: MIT
#pragma once

#include "lomarclock/dial_geometry.h"
#include "lomarclock/pendulum.h"
#include "platform/raster.h"

#include <QFont>
#include <QRegion>

namespace lomar {

// Concentric filled discs about (cx, cy) with radii cy, cy - 1, ... while the disc number stays
// below 64 and within cx and cy; disc i is the base colour lightened by i * step in every
// channel, each clamped at 255. Returns how many discs were drawn.
int PaintShadedDiscs(platform::Raster& picture, platform::BgrColour base, int step, double cx,
                     double cy);

// The shaded disc of the dial: lighter by 6 per step towards the centre, about the rounded
// middle of the picture.
void PaintDial(platform::Raster& dial, platform::BgrColour base);

// The bob sprite: lighter by 16 per step, about the rounded middle of the picture.
void PaintBob(platform::Raster& ball, platform::BgrColour base);

// The numerals 1 to 12 on the dial's numeral ring, in the text colour, transparent background.
void DrawDialNumerals(platform::Raster& dial, const DialFrame& frame, platform::BgrColour colour,
                      const QFont& font);

// The hour hand, the minute hand and the second ring at the given hands, in Color(3..5) of the
// colours. Returns the pixels they may have touched, within the dial: outside it the dial is as
// it was.
QRegion DrawHands(platform::Raster& dial, const DialFrame& frame, const HandSet& hands,
                  const std::array<platform::BgrColour, 8>& colours);

// Moves the hands on a dial picture from one second to the next, touching only the pixels where
// they stood and stand now: there the background comes back and the new hands are drawn, so that
// the picture is the background with the new hands and nothing else is copied or drawn.
class HandsRedraw {
  public:
    // The dial is the background or the picture the last redraw left; returns the pixels that
    // changed.
    QRegion redraw(platform::Raster& dial, const platform::Raster& background,
                   const DialFrame& frame, const HandSet& hands,
                   const std::array<platform::BgrColour, 8>& colours);

  private:
    QRegion drawn_;
};

// The pendulum picture: cleared to the back colour, the string from just below the pivot to the
// bob centre, and the bob sprite ORed over it.
void DrawPendulum(platform::Raster& picture, const platform::Raster& bobSprite,
                  platform::BgrColour back, platform::BgrColour string, const Pendulum& pendulum);

// What DrawPendulum's picture depends on besides the colours, the string's end and the bob
// sprite's place in pixels, as one key: pendulums with the same key have the same picture.
quint64 PendulumPictureKey(const Pendulum& pendulum);

} // namespace lomar
