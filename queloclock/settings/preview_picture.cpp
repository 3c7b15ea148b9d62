// SPDX-License-Identifier: MIT
#include "queloclock/settings/preview_picture.h"

#include "queloclock/face/ball_picture.h"
#include "queloclock/face/ring_geometry.h"

#include <algorithm>

namespace quelo {

namespace {

// Composes the miniature from two arrays indexed by the same ball number: one of places, one of
// sprites. Both are made from one time value, so a hand's position and its number agree, and
// ComposePreview() joins them on the background. PlaceAt() turns an angle and a distance into a
// sprite's top-left corner by taking half the ball size off the centre point, rounding once after
// the whole sum.
QPoint PlaceAt(double angle, double distance, const PreviewGeometry& g) {
    const double x = std::cos(angle) * distance;
    const double y = std::sin(angle) * distance;
    return {RoundHalfEven(x + g.centre.x() - g.ballSize / 2.0),
            RoundHalfEven(y + g.centre.y() - g.ballSize / 2.0)};
}

} // namespace

PreviewGeometry PreviewGeometryOf(const ClockSettings& choices, int twipsPerPixelX,
                                  QSize displayOuterSize) {
    // Both lower limits of 1 keep the results usable: a ball has at least one pixel and the
    // division never meets zero. Hankei 750 at 15 twips per pixel gives a radius of 50.
    return {std::max<int>(1, choices.Ball_Size), choices.Hankei / std::max(1, twipsPerPixelX),
            QPoint(displayOuterSize.width() / 2, displayOuterSize.height() / 2)};
}

std::array<std::optional<QPoint>, kBallCount + 1>
PreviewPlaces(const ClockSettings& choices, const PreviewGeometry& geometry, QTime time) {
    std::array<std::optional<QPoint>, kBallCount + 1> places;
    for (int n = 1; n <= kNumeralCount; ++n) {
        // The dial is counted in minutes, so numeral 3 stands where minute 15 does.
        places[static_cast<std::size_t>(n)] = PlaceAt(DialAngle(5 * n), geometry.radius, geometry);
    }
    // Hours run to 23, so the argument reaches 115; 15 o'clock passes 75, not 15.
    places[kHourBallNumber] =
        PlaceAt(DialAngle(5 * time.hour()), geometry.radius - geometry.ballSize, geometry);
    places[kMinuteBallNumber] =
        PlaceAt(DialAngle(time.minute()), geometry.radius + geometry.ballSize, geometry);
    if (!choices.Cut[kSecondBall]) {
        places[kSecondBallNumber] = PlaceAt(DialAngle(time.second()), geometry.radius, geometry);
    }
    return places;
}

std::array<platform::Raster, kBallCount + 1> PreviewSprites(const ClockSettings& choices,
                                                            QTime time, const QFont& font) {
    std::array<platform::Raster, kBallCount + 1> sprites;
    for (int n = 1; n <= kNumeralCount; ++n) {
        sprites[static_cast<std::size_t>(n)] = NumeralBallPicture(choices, n, font);
    }
    sprites[kHourBallNumber] =
        HandBallPicture(choices, kHourBall, QString::number(time.hour()), font);
    sprites[kMinuteBallNumber] =
        HandBallPicture(choices, kMinuteBall, QString::number(time.minute()), font);
    // This sprite is made even when the second ball is cut; its empty place keeps it out of the
    // drawing.
    sprites[kSecondBallNumber] =
        HandBallPicture(choices, kSecondBall, QString::number(time.second()), font);
    return sprites;
}

platform::Raster ComposePreview(const ClockSettings& choices, const PreviewGeometry& geometry,
                                QTime time, QSize drawingSize, const QFont& font) {
    platform::Raster display(drawingSize, choices.M_Color_B);
    const auto places = PreviewPlaces(choices, geometry, time);
    const auto sprites = PreviewSprites(choices, time, font);
    // OR-ing gives the same pixels in any order, and overlaps mix: 0xFF0000 over 0x0000FF becomes
    // 0xFF00FF.
    for (std::size_t n = 1; n <= kBallCount; ++n) {
        if (places[n]) {
            display.orFrom(sprites[n], QPoint(0, 0), sprites[n].size(), *places[n]);
        }
    }
    return display;
}

} // namespace quelo
