// SPDX-License-Identifier: MIT
#include "lomarclock/miniature.h"

#include "lomarclock/dial_geometry.h"
#include "lomarclock/dial_painter.h"
#include "lomarclock/pendulum.h"

#include <cmath>

namespace lomar {

namespace {

// Paints the two pictures of the miniature: the dial for a given time and the pendulum in its
// start position. The disc goes down first, then the numerals, then the hands, so that later parts
// lie on top. The bob is prepared as its own sprite and handed to the pendulum drawing.
double HalfAsSingle(int extent) {
    return static_cast<float>(extent) / 2.0f;
}

} // namespace

Miniature DrawMiniature(const std::array<platform::BgrColour, 8>& colours,
                        const ScaleFactors& scale, QTime now, const QFont& font) {
    const platform::BgrColour back = colours[kBackground];
    Miniature m;
    m.dial.fill(back);
    PaintShadedDiscs(m.dial, back, 6, std::nearbyint(m.dial.width() / 2.0),
                     HalfAsSingle(m.dial.height()));
    platform::Raster bob(QSize(Pendulum::kBobSize, Pendulum::kBobSize), back);
    // For the 25-pixel bob, 12.5 rounds to 12 across under the default half-to-even mode, but
    // stays 12.5 down.
    PaintShadedDiscs(bob, colours[kBob], 16, std::nearbyint(bob.width() / 2.0),
                     HalfAsSingle(bob.height()));

    const DialFrame frame(QSizeF(m.dial.size()), scale);
    DrawDialNumerals(m.dial, frame, colours[kNumerals], font);

    const Pendulum start(m.pendulum.width() / 2.0);
    DrawPendulum(m.pendulum, bob, back, colours[kString], start);

    DrawHands(m.dial, frame, HandsAt(now.hour(), now.minute(), now.second()), colours);
    return m;
}

} // namespace lomar
