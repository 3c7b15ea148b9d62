// SPDX-License-Identifier: MIT
#include "common/stored_text.h"

#include <algorithm>
#include <cmath>

namespace common {

// Converts settings values to text and back. The position and colour readers go through
// ReadRoundedNumber, which trims, parses and rounds, and then apply their own range rule. Text
// that does not convert comes back as nullopt, leaving the choice of a fallback to the caller.
QString StoredText(std::int64_t value) {
    return value < 0 ? QString::number(value) : u' ' + QString::number(value);
}

std::optional<double> ReadRoundedNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return std::nearbyint(value);
}

std::optional<int> ReadPosition(const QString& text) {
    const std::optional<double> value = ReadRoundedNumber(text);
    if (!value) {
        return std::nullopt;
    }
    constexpr auto limit = static_cast<double>(kPositionLimitTwips);
    // Clamps while still a double, since converting one beyond int's range is undefined: 1e12
    // becomes 16777216.
    return static_cast<int>(std::clamp(*value, -limit, limit));
}

std::optional<bool> ReadFlag(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0) {
        return false;
    }
    // The number is not rounded here, so 0.4 counts as true; the stored form of true, -1, does
    // too.
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || std::isnan(value)) {
        return std::nullopt;
    }
    return value != 0.0;
}

std::optional<platform::BgrColour> ReadColour(const QString& text) {
    const std::optional<std::int32_t> value = ReadWhole<std::int32_t>(text);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<platform::BgrColour>(*value);
}

} // namespace common
