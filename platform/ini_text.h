// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>

namespace platform {

// The text of an INI settings file as a person or an earlier version wrote it. Values are read by
// the toolkit's own INI reader (QSettings), so they read exactly as the settings files always
// have. Changing a key rewrites only that key's value, or adds its line to its group; every other
// byte (comments, other groups, lines without "=", keys of others) stays as it was. No change is
// taken unless the toolkit reads the changed text back with that key as written and every other
// key as before.
class IniText {
  public:
    explicit IniText(QByteArray bytes = {});

    // The key's text in the group, a list joined by commas; nothing when the key is missing or
    // holds no value.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets the key's text: in place where the key stands already, else as a new line at the end
    // of the group, which is added at the end of the file when it is missing. Where the file's
    // own lines cannot hold the change (lines the toolkit reads otherwise than they look), the
    // group is added afresh at the end; after a value left open at the end of the file, once
    // that value is closed; before everything, when the toolkit stops reading the file before its
    // end. False, with the text unchanged, when no such form reads back right.
    [[nodiscard]] bool setValue(const QString& section, const QString& key, const QString& text);

    const QByteArray& bytes() const { return bytes_; }
    // False when the toolkit could not be given the text to read (it reads only files, through a
    // temporary copy): then no key has a value and none can be set.
    bool readable() const { return readable_; }

    // The stored forms: keys percent-escaped, values quoted where blanks at their ends, commas,
    // semicolons or "=" would otherwise be read differently, with backslash escapes.
    static QByteArray escapedKey(const QString& key);
    static QByteArray escapedValue(const QString& text);

    // Every key as the toolkit reads it, by "group/key".
    using Values = std::map<QString, QVariant>;

  private:
    QByteArray bytes_;
    Values values_;
    bool readable_ = true;
};

} // namespace platform
