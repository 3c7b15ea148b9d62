// SPDX-License-Identifier: MIT
#pragma once

#include "lomarclock/pendulum_settings.h"
#include "platform/raster.h"

#include <QFont>
#include <QTime>
#include <array>

namespace lomar {

// The settings dialog's miniature clock: the dial with its hands at one moment and the pendulum
// at its start. It is drawn like the clock window, except that the disc's and the bob's vertical
// centres are half the picture height in single precision (12.5 for the bob), and the bob sprite
// stands on the background colour.
struct Miniature {
    static constexpr QSize kDialSize{80, 80};
    static constexpr QSize kPendulumSize{80, 57};

    platform::Raster dial{kDialSize};
    platform::Raster pendulum{kPendulumSize};
};

Miniature DrawMiniature(const std::array<platform::BgrColour, 8>& colours,
                        const ScaleFactors& scale, QTime now, const QFont& font);

} // namespace lomar
