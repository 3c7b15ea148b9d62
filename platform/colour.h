// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QRgb>
#include <cstdint>

namespace platform {

// Colours travel through the programs as 0x00BBGGRR values, as the settings store keeps them.
using BgrColour = std::uint32_t;

constexpr int redOf(BgrColour c) {
    return static_cast<int>(c & 0xFFu);
}
constexpr int greenOf(BgrColour c) {
    return static_cast<int>((c >> 8) & 0xFFu);
}
constexpr int blueOf(BgrColour c) {
    return static_cast<int>((c >> 16) & 0xFFu);
}
constexpr BgrColour bgr(int red, int green, int blue) {
    return static_cast<BgrColour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// QImage::Format_RGB32 pixels are 0xFFRRGGBB. A channel-wise OR is the same in either layout,
// so raster operations can work on the native pixels directly.
constexpr QRgb toRgb(BgrColour c) {
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}
constexpr BgrColour fromRgb(QRgb p) {
    return bgr(qRed(p), qGreen(p), qBlue(p));
}
inline QColor toQColor(BgrColour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline BgrColour fromQColor(const QColor& c) {
    return bgr(c.red(), c.green(), c.blue());
}

// The sixteen standard palette colours, index 0 to 15.
BgrColour paletteColour(int index);

} // namespace platform
