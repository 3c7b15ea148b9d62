// SPDX-License-Identifier: MIT
#include "platform/ini_text.h"

#include <QDataStream>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexDigit(char c) {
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

// The hex number of the given digits at the offset, or -1.
int HexAt(const QByteArray& bytes, qsizetype at, int digits) {
    if (at + digits > bytes.size()) {
        return -1;
    }
    int number = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigit(bytes[at + i]);
        if (digit < 0) {
            return -1;
        }
        number = number * 16 + digit;
    }
    return number;
}

// A stored key or group name as a name: "%XX" and "%UXXXX" stand for that character, a
// backslash for the slash.
QString DecodedName(const QByteArray& stored) {
    QString name;
    QByteArray plain;
    const auto flushPlain = [&] {
        name += QString::fromUtf8(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c == '%') {
            const bool wide = i + 1 < stored.size() && stored[i + 1] == 'U';
            const int code = wide ? HexAt(stored, i + 2, 4) : HexAt(stored, i + 1, 2);
            if (code >= 0) {
                flushPlain();
                name += QChar(static_cast<char16_t>(code));
                i += wide ? 5 : 2;
                continue;
            }
        }
        plain += c == '\\' ? '/' : c;
    }
    flushPlain();
    return name;
}

// Where the first line starts: a byte order mark is no part of it.
qsizetype TextStart(const QByteArray& bytes) {
    return bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
}

QByteArray Trimmed(const QByteArray& bytes) {
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && IsBlank(bytes[from])) {
        ++from;
    }
    while (to > from && IsBlank(bytes[to - 1])) {
        --to;
    }
    return bytes.mid(from, to - from);
}

// The lines of a file as far as writing needs them: group headers, key lines with where their
// values stand, and everything else as lines to keep.
class IniLines {
  public:
    enum class Kind { Blank, Comment, Header, Entry, Other };
    struct Line {
        Kind kind = Kind::Other;
        QString group; // the group a header opens, or the group of an entry
        QString key;
        qsizetype valueStart = 0;
        qsizetype valueEnd = 0;
        qsizetype next = 0;         // just past the line break, or the end of the file
        bool endsWithBreak = false; // the line has a line break of its own
        bool openAtEnd = false;     // still quoted or escaped at the end of the file
    };

    explicit IniLines(const QByteArray& bytes) : bytes_(bytes) {
        QString group;
        for (qsizetype at = TextStart(bytes_); at < bytes_.size();) {
            Line line = scan(at, group);
            if (line.kind == Kind::Header) {
                group = line.group;
            }
            at = line.next;
            lines_.push_back(std::move(line));
        }
    }

    const std::vector<Line>& lines() const { return lines_; }

    // The file's own line break: the first one in it, else "\n".
    QByteArray lineBreak() const {
        for (qsizetype i = 0; i < bytes_.size(); ++i) {
            if (bytes_[i] == '\n') {
                return "\n";
            }
            if (bytes_[i] == '\r') {
                return i + 1 < bytes_.size() && bytes_[i + 1] == '\n' ? "\r\n" : "\r";
            }
        }
        return "\n";
    }

  private:
    qsizetype lineBreakLength(qsizetype at) const {
        if (bytes_[at] == '\r' && at + 1 < bytes_.size() && bytes_[at + 1] == '\n') {
            return 2;
        }
        return 1;
    }

    qsizetype endOfLine(qsizetype at) const {
        while (at < bytes_.size() && !IsLineEnd(bytes_[at])) {
            ++at;
        }
        return at;
    }

    void finish(Line& line, qsizetype lineEnd) const {
        line.endsWithBreak = lineEnd < bytes_.size();
        line.next = line.endsWithBreak ? lineEnd + lineBreakLength(lineEnd) : lineEnd;
    }

    Line scan(qsizetype start, const QString& group) const {
        Line line;
        const qsizetype physicalEnd = endOfLine(start);
        qsizetype first = start;
        while (first < physicalEnd && IsBlank(bytes_[first])) {
            ++first;
        }
        if (first == physicalEnd) {
            line.kind = Kind::Blank;
            finish(line, physicalEnd);
            return line;
        }
        if (bytes_[first] == ';') {
            line.kind = Kind::Comment;
            finish(line, physicalEnd);
            return line;
        }
        // The line runs on over line breaks inside quotes and after a backslash, a header's, a
        // key's and a value's alike; the first "=" outside quotes ends the key, a ";" outside
        // quotes starts a comment, which ends with its own line.
        bool quoted = false;
        qsizetype equals = -1;
        qsizetype comment = -1;
        qsizetype at = first;
        while (at < bytes_.size()) {
            const char c = bytes_[at];
            if (c == '\\') {
                if (at + 1 >= bytes_.size()) {
                    line.openAtEnd = true;
                    at = bytes_.size();
                    break;
                }
                at += IsLineEnd(bytes_[at + 1]) ? 1 + lineBreakLength(at + 1) : 2;
                continue;
            }
            if (IsLineEnd(c)) {
                if (!quoted) {
                    break;
                }
                at += lineBreakLength(at);
                continue;
            }
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ';' && !quoted) {
                comment = at;
                at = endOfLine(at);
                break;
            } else if (c == '=' && !quoted && equals < 0) {
                equals = at;
            }
            ++at;
        }
        line.openAtEnd = line.openAtEnd || quoted;
        const qsizetype contentEnd = comment >= 0 ? comment : at;
        if (bytes_[first] == '[') {
            // A header without its "]" names the group with the rest of its line.
            const qsizetype close = bytes_.indexOf(']', first);
            const qsizetype nameEnd =
                close >= 0 && close < contentEnd ? close : std::min(contentEnd, physicalEnd);
            line.kind = Kind::Header;
            const QByteArray stored = Trimmed(bytes_.mid(first + 1, nameEnd - first - 1));
            line.group = stored == "General" ? QString() : DecodedName(stored);
        } else if (equals >= 0) {
            line.kind = Kind::Entry;
            line.group = group;
            line.key = DecodedName(Trimmed(bytes_.mid(first, equals - first)));
            qsizetype valueStart = equals + 1;
            qsizetype valueEnd = contentEnd;
            while (valueStart < valueEnd && IsBlank(bytes_[valueStart])) {
                ++valueStart;
            }
            while (valueEnd > valueStart && IsBlank(bytes_[valueEnd - 1])) {
                --valueEnd;
            }
            line.valueStart = valueStart;
            line.valueEnd = line.openAtEnd ? bytes_.size() : valueEnd;
        }
        finish(line, at);
        return line;
    }

    const QByteArray& bytes_;
    std::vector<Line> lines_;
};

// The ways to write a key, the one that keeps the file most as it is first.
class IniEdits {
  public:
    IniEdits(const QByteArray& bytes, const IniText::Values& values, QString section, QString key,
             QByteArray stored)
        : bytes_(bytes), values_(values), lines_(bytes), lineBreak_(lines_.lineBreak()),
          section_(std::move(section)), key_(std::move(key)), stored_(std::move(stored)) {}

    std::vector<QByteArray> candidates() const {
        std::vector<QByteArray> found;
        const auto add = [&](QByteArray candidate) {
            if (std::find(found.begin(), found.end(), candidate) == found.end()) {
                found.push_back(std::move(candidate));
            }
        };
        const Places places = placesInGroup();
        // The toolkit takes the last line of a key it reads, so the last one is tried first.
        for (auto entry = places.entries.rbegin(); entry != places.entries.rend(); ++entry) {
            QByteArray edited = bytes_;
            edited.replace((*entry)->valueStart, (*entry)->valueEnd - (*entry)->valueStart,
                           stored_);
            add(std::move(edited));
        }
        for (auto end = places.ends.rbegin(); end != places.ends.rend(); ++end) {
            QByteArray edited = bytes_;
            edited.insert(end->at, (end->needsBreak ? lineBreak_ : QByteArray()) + keyLine());
            add(std::move(edited));
        }
        add(bytes_ + groupAtTheEnd(bytes_));
        if (std::optional<QByteArray> closed = closedTail()) {
            add(std::move(*closed));
        }
        add(groupAtTheStart());
        return found;
    }

  private:
    using Line = IniLines::Line;
    using Kind = IniLines::Kind;

    // Where a line can be added to one stretch of the group: after its last line that is no
    // comment (blank lines and comments after it go with what follows), or after its header.
    struct End {
        qsizetype at = 0;
        bool needsBreak = false; // that line has no line break of its own
    };
    struct Places {
        std::vector<const Line*> entries; // the key's lines in the group
        std::vector<End> ends;            // of each stretch of the group
    };

    Places placesInGroup() const {
        Places places;
        const qsizetype first = TextStart(bytes_);
        bool inGroup = section_.isEmpty();
        if (inGroup) {
            places.ends.push_back({first, false});
        }
        for (const Line& line : lines_.lines()) {
            if (line.kind == Kind::Header) {
                inGroup = line.group == section_;
                if (inGroup) {
                    places.ends.push_back({line.next, !line.endsWithBreak});
                }
                continue;
            }
            if (!inGroup || line.kind == Kind::Blank || line.kind == Kind::Comment) {
                continue;
            }
            places.ends.back() = {line.next, !line.endsWithBreak};
            if (line.kind == Kind::Entry && line.key == key_) {
                places.entries.push_back(&line);
            }
        }
        return places;
    }

    QByteArray keyLine() const { return IniText::escapedKey(key_) + '=' + stored_ + lineBreak_; }

    QByteArray headerLine() const {
        const QByteArray name = section_.isEmpty() ? QByteArray("General")
                                : section_ == QStringLiteral("General")
                                    ? QByteArray("%General")
                                    : IniText::escapedKey(section_);
        return '[' + name + ']' + lineBreak_;
    }

    // The group with the key alone, to go after the given text.
    QByteArray groupAtTheEnd(const QByteArray& before) const {
        QByteArray group;
        if (!before.isEmpty()) {
            if (!IsLineEnd(before.back())) {
                group += lineBreak_;
            }
            group += lineBreak_;
        }
        return group + headerLine() + keyLine();
    }

    // The group with the key alone at the start, for a file the toolkit stops reading before its
    // end; what stood first stays in the root group, opened again by "[General]".
    QByteArray groupAtTheStart() const {
        const qsizetype first = TextStart(bytes_);
        const QByteArray group =
            section_.isEmpty() ? keyLine() : headerLine() + keyLine() + "[General]" + lineBreak_;
        return bytes_.left(first) + group + bytes_.mid(first);
    }

    // A value left open at the end of the file takes in whatever follows it: written afresh as
    // the toolkit reads it, the file can take the group after it.
    std::optional<QByteArray> closedTail() const {
        const std::vector<Line>& lines = lines_.lines();
        if (lines.empty() || lines.back().kind != Kind::Entry) {
            return std::nullopt;
        }
        const Line& last = lines.back();
        const QString path = last.group.isEmpty() ? last.key : last.group + u'/' + last.key;
        const auto found = values_.find(path);
        if (found == values_.end() || found->second.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        QByteArray closed = bytes_.left(last.valueStart) +
                            IniText::escapedValue(found->second.toString()) + lineBreak_;
        return closed + groupAtTheEnd(closed);
    }

    const QByteArray& bytes_;
    const IniText::Values& values_;
    IniLines lines_;
    QByteArray lineBreak_;
    QString section_;
    QString key_;
    QByteArray stored_;
};

QString KeyPath(const QString& section, const QString& key) {
    return section.isEmpty() ? key : section + u'/' + key;
}

// Every key as the toolkit reads the bytes; nothing when they cannot be given to it.
std::optional<IniText::Values> ReadValues(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return IniText::Values{};
    }
    // QSettings reads only files, and keeps what it read by file name as long as the file's size
    // and time stay: a private copy under a fresh name each time.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        return std::nullopt;
    }
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) {
        return std::nullopt;
    }
    IniText::Values values;
    for (const QString& key : settings.allKeys()) {
        // A group named with slashes at its ends lists keys that QSettings looks up as the same
        // key with the slashes run together.
        QString path = key;
        while (path.contains(QStringLiteral("//"))) {
            path.replace(QStringLiteral("//"), QStringLiteral("/"));
        }
        while (path.startsWith(u'/')) {
            path.remove(0, 1);
        }
        while (path.endsWith(u'/')) {
            path.chop(1);
        }
        values.emplace(path, settings.value(key));
    }
    return values;
}

QByteArray Serialized(const QVariant& value) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// Whether the toolkit reads the same keys with the same values: also a value that does not equal
// itself, a NaN say, counts as the same when it is stored the same.
bool SameValues(const IniText::Values& a, const IniText::Values& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first &&
               (x.second == y.second || (x.second.typeId() == y.second.typeId() &&
                                         Serialized(x.second) == Serialized(y.second)));
    });
}

} // namespace

IniText::IniText(QByteArray bytes) : bytes_(std::move(bytes)) {
    std::optional<Values> values = ReadValues(bytes_);
    readable_ = values.has_value();
    if (values) {
        values_ = std::move(*values);
    }
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    const auto found = values_.find(KeyPath(section, key));
    if (found == values_.end() || !found->second.isValid()) {
        return std::nullopt;
    }
    const QVariant& value = found->second;
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                    : value.toString();
}

bool IniText::setValue(const QString& section, const QString& key, const QString& text) {
    if (!readable_) {
        return false;
    }
    Values expected = values_;
    expected[KeyPath(section, key)] = QVariant(text);
    const IniEdits edits(bytes_, values_, section, key, escapedValue(text));
    for (QByteArray& candidate : edits.candidates()) {
        const std::optional<Values> readBack = ReadValues(candidate);
        if (readBack && SameValues(*readBack, expected)) {
            bytes_ = std::move(candidate);
            values_ = std::move(expected);
            return true;
        }
    }
    return false;
}

QByteArray IniText::escapedKey(const QString& key) {
    QByteArray stored;
    for (const QChar c : key) {
        const char16_t code = c.unicode();
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
            (code >= '0' && code <= '9') || code == '_' || code == '-' || code == '.') {
            stored += static_cast<char>(code);
        } else if (code == '/') {
            stored += '\\';
        } else if (code < 0x100) {
            stored += '%' + QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        } else {
            stored += "%U" + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
        }
    }
    return stored;
}

QByteArray IniText::escapedValue(const QString& text) {
    QByteArray stored;
    if (text.startsWith(u'@')) {
        stored += '@'; // a value that starts with "@" would be read as a typed one
    }
    QString plain;
    const auto flushPlain = [&] {
        stored += plain.toUtf8();
        plain.clear();
    };
    // A hex escape takes in every hex digit after it, so a digit right after one is escaped too.
    bool afterHex = false;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const char* named = code == '\\'   ? "\\\\"
                            : code == '"'  ? "\\\""
                            : code == '\n' ? "\\n"
                            : code == '\r' ? "\\r"
                            : code == '\t' ? "\\t"
                                           : nullptr;
        const bool hexDigit = code < 0x80 && HexDigit(static_cast<char>(code)) >= 0;
        if (named) {
            flushPlain();
            stored += named;
            afterHex = false;
        } else if (code < 0x20 || code == 0x7f || (afterHex && hexDigit)) {
            flushPlain();
            stored += "\\x" + QByteArray::number(code, 16);
            afterHex = true;
        } else {
            plain += c;
            afterHex = false;
        }
    }
    flushPlain();
    const bool blankEnds = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    const bool readOtherwise = text.contains(u',') || text.contains(u';') || text.contains(u'=');
    return blankEnds || readOtherwise ? '"' + stored + '"' : stored;
}

} // namespace platform
