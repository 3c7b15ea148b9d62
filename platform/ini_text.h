// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// The text of an INI settings file as a person or an earlier version wrote it, read as the
// settings files always were (quotes, backslash escapes, "; comments", percent-escaped keys, the
// last of repeated keys counting). Changing a key rewrites only that key's value; every other
// byte, comments, other groups, lines without "=" and keys of others included, stays as it was.
class IniText {
  public:
    explicit IniText(QByteArray bytes = {});

    // The key's text in the group; nothing when the key is missing or holds no text.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets the key's text: in place where the key stands already, else as a new line at the end
    // of the group, which is added at the end of the file when it is missing.
    void setValue(const QString& section, const QString& key, const QString& text);

    const QByteArray& bytes() const { return bytes_; }

    // The stored forms, as they have always been written.
    static QByteArray escapedKey(const QString& key);
    static QByteArray escapedValue(const QString& text);

  private:
    struct Entry {
        QString section;
        QString key;
        qsizetype start = 0;   // of the line
        qsizetype valueAt = 0; // just past the "="
        qsizetype end = 0;     // of the value
    };
    struct Header {
        QString section;
        qsizetype end = 0; // of the header line, before its line break
    };

    void parse();
    const Entry* find(const QString& section, const QString& key) const;
    // The file with the key set to the stored value: one way, or where the end of the file
    // leaves it open, the ways to try in order.
    std::vector<QByteArray> withValue(const QString& section, const QString& key,
                                      const QByteArray& value) const;

    QByteArray bytes_;
    std::vector<Entry> entries_;
    std::vector<Header> headers_;
};

} // namespace platform
