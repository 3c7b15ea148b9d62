// SPDX-License-Identifier: MIT
#include "platform/ini_text.h"

#include <QList>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

// Reads INI text into records of byte offsets and changes single keys by splicing those bytes.
// parse() walks the text with ReadLine and notes where each header and each key line lies; a value
// stays raw until value() finds its entry and decodes it through UnescapedValue and TextOf.
// setValue() encodes the new text, lets withValue() build one or more candidate files, parses each
// from scratch and adopts the first that reads back as the same text. The offsets point into
// bytes_, so bytes_, entries_ and headers_ have to be replaced together.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes at which ReadLine may have to act; it runs past the others. The comma is not among
// them because it matters only later, in UnescapedValue. All are ASCII, so none can occur inside a
// multi-byte UTF-8 character.
bool IsSpecial(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One logical line from pos on: quoted parts and escaped line breaks belong to it, a ";" outside
// quotes ends it, comment lines before it are skipped. False at the end of the text.
bool ReadLine(const QByteArray& data, qsizetype& pos, qsizetype& lineStart, qsizetype& lineLen,
              qsizetype& equalsPos) {
    const qsizetype n = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = pos;
    while (lineStart < n && IsSpace(data.at(lineStart))) {
        ++lineStart;
    }
    qsizetype i = lineStart;
    while (i < n) {
        char ch = data.at(i);
        while (!IsSpecial(ch)) {
            if (++i == n) {
                goto done;
            }
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            // Only the first "=" outside quotes parts key from value: in a=b=c the value is b=c.
            // The index i is already one past the character.
            if (!inQuotes && equalsPos == -1) {
                equalsPos = i - 1;
            }
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                // Steps back so that the break stays outside the line; pos is left on it and the
                // next call skips it as leading space.
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            if (i < n) {
                // The character behind a backslash is passed unexamined, so an escaped quote does
                // not toggle inQuotes and an escaped line break does not end the line. A CR LF or
                // LF CR pair counts as one break.
                const char escaped = data.at(i++);
                if (i < n) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) {
                        ++i;
                    }
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            // As the first character it starts a comment: lineStart moves past it and any blank
            // lines, and the scan goes on with the next line within this call.
            if (i == lineStart + 1) {
                while (i < n && data.at(i) != '\n' && data.at(i) != '\r') {
                    ++i;
                }
                while (i < n && IsSpace(data.at(i))) {
                    ++i;
                }
                lineStart = i;
            } else if (!inQuotes) {
                // pos is left on the ";", so the next call begins there and skips the rest as a
                // comment. For k=1;note the line is k=1, with a length of 3.
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

// "%XX", "%UXXXX" and "\" (for "/") in a key or group name.
QString UnescapedKey(QByteArrayView bytes) {
    // UTF-8 is decoded before the escapes, so a code stands for a UTF-16 unit and not for a byte:
    // %E9 gives U+00E9.
    const QString decoded = QString::fromUtf8(bytes);
    QString result;
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar ch = decoded.at(i);
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == decoded.size() - 1) {
            result += ch;
            ++i;
            continue;
        }
        int digits = 2;
        qsizetype first = i + 1;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        // With too few characters left, or no hex number, ok stays false: the "%" is kept
        // literally and the scan resumes right behind it. Thus %20 is a space, while a%zz stays
        // a%zz.
        const ushort code =
            first + digits > decoded.size() ? 0 : decoded.mid(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Removes blanks only down to limit, the length the text had after the last escape or closing
// quote, since blanks before that point were written explicitly. For a\t followed by two spaces
// the limit is 2: the spaces go, the tab stays.
void ChopTrailingBlanks(QString& text, qsizetype limit) {
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t')) {
        text.chop(1);
    }
}

// The value text after "=": quotes, escapes, trimmed blanks; a list when unquoted commas part it.
struct Unescaped {
    QStringList items; // one item unless the value is a list
    // Set by the first unquoted comma, so "a," written without quotes is a list of "a" and an
    // empty item.
    bool isList = false;
};

// Collects characters in current and moves it to items at each unquoted comma. The last item is
// appended after the loop even when empty, so items is never empty, which ValueText relies on when
// it takes the front.
Unescaped UnescapedValue(QByteArrayView str) {
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                           {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    Unescaped out;
    QString current;
    bool inQuotes = false;
    // A quote anywhere in an item turns off trimming at its end.
    bool currentQuoted = false;
    qsizetype i = 0;
    qsizetype chopLimit = 0;
    const qsizetype n = str.size();
    const auto skipBlanks = [&] {
        while (i < n && (str.at(i) == ' ' || str.at(i) == '\t')) {
            ++i;
        }
        chopLimit = current.size();
    };
    skipBlanks();
    while (i < n) {
        const char ch = str.at(i);
        if (ch == '\\') {
            ++i;
            // A lone backslash at the end of the value is dropped.
            if (i >= n) {
                break;
            }
            const char e = str.at(i++);
            bool named = false;
            for (const auto& code : kEscapes) {
                if (e == code[0]) {
                    current += QLatin1Char(code[1]);
                    named = true;
                    break;
                }
            }
            if (named) {
                chopLimit = current.size();
                continue;
            }
            // Takes as many hex digits as follow and keeps the low 16 bits: \x41 goes from 4 to
            // 0x41, "A". An escape that fits no branch, such as \q or \x without a digit, vanishes
            // together with its letter.
            if (e == 'x' && i < n && HexValue(str.at(i)) >= 0) {
                char16_t code = 0;
                while (i < n && HexValue(str.at(i)) >= 0) {
                    code = static_cast<char16_t>((code << 4) + HexValue(str.at(i++)));
                }
                current += QChar(code);
            } else if (e >= '0' && e <= '7') {
                // Octal, again with as many digits as follow: \101 goes 1, 8, 65, which is "A".
                char16_t code = static_cast<char16_t>(e - '0');
                while (i < n && str.at(i) >= '0' && str.at(i) <= '7') {
                    code = static_cast<char16_t>((code << 3) + (str.at(i++) - '0'));
                }
                current += QChar(code);
            } else if ((e == '\n' || e == '\r') && i < n) {
                const char next = str.at(i);
                if ((next == '\n' || next == '\r') && next != e) {
                    ++i;
                }
            }
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Blanks right behind a closing quote are not part of the value.
                skipBlanks();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!currentQuoted) {
                ChopTrailingBlanks(current, chopLimit);
            }
            out.isList = true;
            out.items.append(current);
            current.clear();
            currentQuoted = false;
            ++i;
            skipBlanks();
        } else {
            // The search starts at i + 1 because the byte at i may be a comma inside quotes, which
            // is plain text here and would otherwise stop the loop from advancing.
            qsizetype j = i + 1;
            while (j < n && str.at(j) != '\\' && str.at(j) != '"' && str.at(j) != ',') {
                ++j;
            }
            current += QString::fromUtf8(str.sliced(i, j - i));
            i = j;
        }
    }
    if (!currentQuoted) {
        ChopTrailingBlanks(current, chopLimit);
    }
    out.items.append(current);
    return out;
}

// What a stored text stands for: values of other types written with an "@" form read as the
// text they convert to, "@Invalid()" as missing, "@@" as a single "@".
std::optional<QString> TextOf(const QString& s) {
    if (!s.startsWith(u'@')) {
        return s;
    }
    if (s.endsWith(u')')) {
        if (s.startsWith(u"@ByteArray(")) {
            // Each character stands for one byte, so Latin-1 restores the bytes before they are
            // read as UTF-8.
            return QString::fromUtf8(QStringView(s).sliced(11).chopped(1).toLatin1());
        }
        if (s.startsWith(u"@String(")) {
            return QStringView(s).sliced(8).chopped(1).toString();
        }
        if (s.startsWith(u"@Variant(") || s.startsWith(u"@DateTime(") || s == u"@Invalid()") {
            return std::nullopt;
        }
        const auto arguments = [&s](qsizetype open) {
            // Counts the blank-separated parts between the parentheses: @Rect(0 0 10 20) has 4.
            // With another count the text is returned as written.
            return QStringView(s).sliced(open + 1).chopped(1).split(u' ').size();
        };
        if ((s.startsWith(u"@Rect(") && arguments(5) == 4) ||
            (s.startsWith(u"@Size(") && arguments(5) == 2) ||
            (s.startsWith(u"@Point(") && arguments(6) == 2)) {
            return QString(); // a geometry, which is no text
        }
    }
    if (s.startsWith(u"@@")) {
        return s.sliced(1);
    }
    return s;
}

std::optional<QString> ValueText(QByteArrayView stored) {
    const Unescaped value = UnescapedValue(stored);
    if (!value.isList) {
        return TextOf(value.items.front());
    }
    // A list reads as its items joined by commas; one with an item of another type as no text.
    QStringList items;
    for (const QString& item : value.items) {
        if (item.startsWith(u'@') && !item.startsWith(u"@@")) {
            // An empty text, not nullopt: the key counts as present.
            return QString();
        }
        items.append(item.startsWith(u"@@") ? item.sliced(1) : item);
    }
    return items.join(u',');
}

} // namespace

IniText::IniText(QByteArray bytes) : bytes_(std::move(bytes)) {
    parse();
}

void IniText::parse() {
    entries_.clear();
    headers_.clear();
    QString section;
    // A UTF-8 byte order mark is stepped over, or it would become part of the first key or hide
    // the first header.
    qsizetype pos = bytes_.startsWith("\xef\xbb\xbf") ? 3 : 0;
    qsizetype lineStart = 0;
    qsizetype lineLen = 0;
    qsizetype equalsPos = 0;
    while (ReadLine(bytes_, pos, lineStart, lineLen, equalsPos)) {
        const QByteArrayView line = QByteArrayView(bytes_).sliced(lineStart, lineLen);
        if (line.startsWith('[')) {
            // Without a "]" the name runs to the end of the line.
            qsizetype close = line.indexOf(']');
            if (close < 0) {
                close = lineLen;
            }
            const QByteArrayView name = line.sliced(1, close - 1).trimmed();
            // Keys under [General] share the empty section name with keys that stand before any
            // header; [%General] is how a group really called General is written.
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                section.clear();
            } else if (name.compare("%general", Qt::CaseInsensitive) == 0) {
                section = QString::fromLatin1(name.sliced(1));
            } else {
                section = UnescapedKey(name);
            }
            headers_.push_back({section, lineStart + lineLen});
        } else if (equalsPos >= 0) {
            const QByteArrayView key =
                QByteArrayView(bytes_).sliced(lineStart, equalsPos - lineStart);
            entries_.push_back({section, UnescapedKey(key.trimmed()), lineStart, equalsPos + 1,
                                lineStart + lineLen});
        }
    }
}

// Searches from the back so that the last of repeated keys wins, for reading and for rewriting
// alike. Names compare case-sensitively, and the pointer lasts only as long as entries_ is
// unchanged.
const IniText::Entry* IniText::find(const QString& section, const QString& key) const {
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (e->section == section && e->key == key) {
            return &*e;
        }
    }
    return nullptr;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    const Entry* entry = find(section, key);
    if (!entry) {
        return std::nullopt;
    }
    return ValueText(QByteArrayView(bytes_).sliced(entry->valueAt, entry->end - entry->valueAt));
}

void IniText::setValue(const QString& section, const QString& key, const QString& text) {
    // As texts have always been stored: one that starts with "@" doubles it.
    const QByteArray value = escapedValue(text.startsWith(u'@') ? u'@' + text : text);
    for (const QByteArray& candidate : withValue(section, key, value)) {
        // Parsing the candidate proves that the key can be read where it was put. If no candidate
        // gives the text back, the object keeps its old contents.
        IniText changed(candidate);
        if (changed.value(section, key) == text) {
            *this = std::move(changed);
            return;
        }
    }
}

std::vector<QByteArray> IniText::withValue(const QString& section, const QString& key,
                                           const QByteArray& value) const {
    if (const Entry* entry = find(section, key)) {
        // The blanks round the old value stay, so that a hand-aligned line keeps its look.
        qsizetype from = entry->valueAt;
        qsizetype to = entry->end;
        while (from < to && (bytes_.at(from) == ' ' || bytes_.at(from) == '\t')) {
            ++from;
        }
        while (to > from && (bytes_.at(to - 1) == ' ' || bytes_.at(to - 1) == '\t')) {
            --to;
        }
        return {QByteArray(bytes_).replace(from, to - from, value)};
    }
    const QByteArray line = escapedKey(key) + '=' + value + '\n';
    // Finds the furthest end among the group's headers and keys, so a group that appears twice
    // grows at its last place. It stays -1 when the group does not exist.
    qsizetype after = -1;
    for (const Entry& e : entries_) {
        if (e.section == section) {
            after = std::max(after, e.end);
        }
    }
    for (const Header& h : headers_) {
        if (h.section == section) {
            after = std::max(after, h.end);
        }
    }
    // Searching from the end of the value or header also passes a comment on the same line.
    const qsizetype lineEnd = after >= 0 ? bytes_.indexOf('\n', after) : -1;
    if (lineEnd >= 0) {
        // On the line after the group's last one.
        return {QByteArray(bytes_).insert(lineEnd + 1, line)};
    }
    const QByteArray group = after >= 0 ? QByteArray() : '[' + escapedKey(section) + "]\n";
    const bool endsLine = bytes_.isEmpty() || bytes_.endsWith('\n') || bytes_.endsWith('\r');
    // A new group stands apart from what comes before it.
    const QByteArray apart = !bytes_.isEmpty() && after < 0 ? "\n" : "";
    // For [a], x=1 without a final break, and a new key y=2 in group b, the first candidate adds a
    // break, an empty line, [b] and y=2.
    const QByteArray added = apart + group + line;
    // The file may end in the middle of a line that goes on, after an escaped line break or
    // inside quotes: the first of these endings that leaves the new line its own is taken.
    return {bytes_ + (endsLine ? "" : "\n") + added, bytes_ + "\n\n" + added,
            bytes_ + "\"\n" + added, bytes_ + "\"\n\n" + added};
}

// Works on UTF-16 units and pads to the fixed widths UnescapedKey expects: "a b/c" becomes
// a%20b\c, a tab %09 and U+20AC %U20AC. A surrogate pair becomes two %U codes that join again when
// read.
QByteArray IniText::escapedKey(const QString& key) {
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t ch = qc.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
                   (ch >= u'0' && ch <= u'9') || ch == u'_' || ch == u'-' || ch == u'.') {
            out += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            out += '%' + QByteArray::number(ch, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(ch, 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

QByteArray IniText::escapedValue(const QString& text) {
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    // One encoder serves the whole text because it remembers a high surrogate until the low one
    // arrives in the next call.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (ch == u';' || ch == u',' || ch == u'=') {
            needsQuotes = true;
        }
        // The reader takes every digit behind a numeric escape, so a hex digit there must be
        // escaped too, and so must the one after it, as the flag stays set. U+0001 followed by
        // "ab!" is written \x1\x61\x62!
        if (escapeNextIfHex && ch < 0x80 && HexValue(static_cast<char>(ch)) >= 0) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case u'\0':
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHex = true;
            } else {
                out += toUtf8(QStringView(&qc, 1));
            }
        }
    }
    // Unquoted, a ";" would end the value, a comma would make it a list, and outer spaces would be
    // trimmed.
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' ')) {
        out = '"' + out + '"';
    }
    return out;
}

} // namespace platform
