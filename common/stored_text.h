// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace common {

// The settings store keeps numbers, colours and flags as decimal text with a sign position:
// a blank before zero and positive values, a minus sign before negative ones.
QString StoredText(std::int64_t value);
inline QString StoredFlag(bool flag) {
    return StoredText(flag ? -1 : 0);
}
inline QString StoredColour(platform::BgrColour colour) {
    return StoredText(static_cast<std::int32_t>(colour));
}

// A number text, trimmed, rounded to the nearest whole number with halves to the even
// neighbour. Nothing for a text that is no finite number.
std::optional<double> ReadRoundedNumber(const QString& text);

// A whole number that must fit the range of T; nothing when it does not convert or fit.
template <typename T> std::optional<T> ReadWhole(const QString& text) {
    const std::optional<double> value = ReadRoundedNumber(text);
    if (!value || *value < static_cast<double>(std::numeric_limits<T>::min()) ||
        *value > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return static_cast<T>(*value);
}

// Window positions are twips; no sum or product the clocks make of a position within this limit
// can overflow an int or leave the range a double converts back to int exactly.
inline constexpr int kPositionLimitTwips = 1 << 24;

// A stored position: any number text, rounded as above and clamped to plus or minus
// kPositionLimitTwips; nothing for a text that is no finite number.
std::optional<int> ReadPosition(const QString& text);

// "True" or "False" in any case, or a number (non-zero is true).
std::optional<bool> ReadFlag(const QString& text);

// The decimal value of a signed 32-bit colour.
std::optional<platform::BgrColour> ReadColour(const QString& text);

} // namespace common
