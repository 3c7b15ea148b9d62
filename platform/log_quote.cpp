// SPDX-License-Identifier: MIT
#include "platform/log_quote.h"

#include <QChar>
#include <QList>
#include <algorithm>

namespace platform {

namespace {

// Control and format characters, and the separators that some viewers take for a line end.
bool ShowsAsItself(uint code) {
    const auto c = static_cast<char32_t>(code);
    const QChar::Category category = QChar::category(c);
    return QChar::isPrint(c) && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph;
}

QString Hex(char32_t c, int digits) {
    return QStringLiteral("%1").arg(static_cast<uint>(c), digits, 16, QLatin1Char('0'));
}

} // namespace

QString LogQuoted(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    if (!text.startsWith(u'"') &&
        std::all_of(characters.begin(), characters.end(), ShowsAsItself)) {
        return text;
    }
    QString quoted = QStringLiteral("\"");
    for (const uint code : characters) {
        const auto c = static_cast<char32_t>(code);
        switch (c) {
        case U'"':
            quoted += QStringLiteral("\\\"");
            break;
        case U'\\':
            quoted += QStringLiteral("\\\\");
            break;
        case U'\n':
            quoted += QStringLiteral("\\n");
            break;
        case U'\r':
            quoted += QStringLiteral("\\r");
            break;
        case U'\t':
            quoted += QStringLiteral("\\t");
            break;
        default:
            if (ShowsAsItself(c)) {
                quoted += QString::fromUcs4(&c, 1);
            } else if (c < 0x100) {
                quoted += QStringLiteral("\\x") + Hex(c, 2);
            } else if (c < 0x10000) {
                quoted += QStringLiteral("\\u") + Hex(c, 4);
            } else {
                quoted += QStringLiteral("\\U") + Hex(c, 8);
            }
        }
    }
    return quoted + u'"';
}

} // namespace platform
