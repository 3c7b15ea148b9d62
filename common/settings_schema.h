// SPDX-License-Identifier: MIT
#pragma once

#include "common/stored_text.h"
#include "platform/colour.h"
#include "platform/settings_store.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace common {

// Where a key's value lives in a settings struct. The field's type is the key's text codec:
// int a place in twips (common::ReadPosition), std::int16_t a 16-bit whole number, BgrColour a
// colour (an empty text counts as missing), bool a flag; all are written with a sign position
// (common::StoredText).
using SettingField = std::variant<int*, std::int16_t*, platform::BgrColour*, bool*>;

// Who writes a key: the place keys are kept on quitting, the others when the settings dialog's
// choices are kept.
enum class KeyGroup { Place, Choices };

// What a key's default text is: its own, or the screen's middle, which is known when reading.
enum class DefaultFrom { Text, MiddleX, MiddleY };

template <typename Settings> struct SettingKey {
    QString name;
    std::function<SettingField(Settings&)> field;
    QString defaultText;
    KeyGroup group = KeyGroup::Choices;
    DefaultFrom defaultFrom = DefaultFrom::Text;
};

// What a stored text that does not convert gives its field.
enum class OnBadText {
    KeepField,   // the field stays as it was
    TakeDefault, // the field takes the key's default
};

// The one description of a program's settings keys, in the order they are written, for the
// reader, the writer, the settings dialog and the fuzzers.
template <typename Settings> struct SettingsSchema {
    QString app;
    QString section;
    OnBadText onBadText;
    std::vector<SettingKey<Settings>> keys;
};

// The default texts of the place keys: the middle of the primary monitor, as plain numbers.
struct PlaceDefaults {
    QString x;
    QString y;
};

namespace schema_detail {

template <typename T> std::optional<T> Parse(const QString& text);
template <> inline std::optional<int> Parse<int>(const QString& text) {
    return ReadPosition(text);
}
template <> inline std::optional<std::int16_t> Parse<std::int16_t>(const QString& text) {
    return ReadWhole<std::int16_t>(text);
}
template <>
inline std::optional<platform::BgrColour> Parse<platform::BgrColour>(const QString& text) {
    return ReadColour(text);
}
template <> inline std::optional<bool> Parse<bool>(const QString& text) {
    return ReadFlag(text);
}

inline QString Stored(int value) {
    return StoredText(value);
}
inline QString Stored(std::int16_t value) {
    return StoredText(value);
}
inline QString Stored(platform::BgrColour value) {
    return StoredColour(value);
}
inline QString Stored(bool value) {
    return StoredFlag(value);
}

} // namespace schema_detail

// Reads every key of the schema into the settings; a missing key takes its default.
template <typename Settings>
void ReadSettings(platform::SettingsStore& store, const SettingsSchema<Settings>& schema,
                  Settings& settings, const PlaceDefaults& place = {}) {
    for (const SettingKey<Settings>& key : schema.keys) {
        const QString defaultText = key.defaultFrom == DefaultFrom::MiddleX   ? place.x
                                    : key.defaultFrom == DefaultFrom::MiddleY ? place.y
                                                                              : key.defaultText;
        QString text = store.readText(schema.app, schema.section, key.name, defaultText);
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                if constexpr (std::is_same_v<T, platform::BgrColour>) {
                    if (text.isEmpty()) {
                        text = defaultText;
                    }
                }
                if (const std::optional<T> value = schema_detail::Parse<T>(text)) {
                    *field = *value;
                } else if (schema.onBadText == OnBadText::TakeDefault) {
                    *field = schema_detail::Parse<T>(defaultText).value_or(T{});
                }
            },
            key.field(settings));
    }
}

// Writes the keys of the schema, in its order: all of them, or those of one group. The caller
// flushes the store and reports.
template <typename Settings>
void WriteSettings(platform::SettingsStore& store, const SettingsSchema<Settings>& schema,
                   Settings settings, std::optional<KeyGroup> only = std::nullopt) {
    for (const SettingKey<Settings>& key : schema.keys) {
        if (only && key.group != *only) {
            continue;
        }
        std::visit(
            [&](auto* field) {
                store.writeText(schema.app, schema.section, key.name,
                                schema_detail::Stored(*field));
            },
            key.field(settings));
    }
}

} // namespace common
