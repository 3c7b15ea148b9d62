// SPDX-License-Identifier: MIT
#include "platform/log_quote.h"

#include <gtest/gtest.h>

namespace {

// A name shows as it is unless a character of it could break the line or pass for something
// else; then it is quoted, and every such character, the quote and the backslash escaped.
TEST(LogQuoted, QuotesOnlyANameThatCouldBreakOrForgeALine) {
    const struct {
        QString text;
        QString logged;
    } cases[] = {
        {QStringLiteral("/home/a/chimes/bell 1.wav"), QStringLiteral("/home/a/chimes/bell 1.wav")},
        {QStringLiteral("/home/a/音/鐘.wav"), QStringLiteral("/home/a/音/鐘.wav")},
        {QStringLiteral("C:\\chimes\\a.wav"), QStringLiteral("C:\\chimes\\a.wav")},
        {QStringLiteral("/tmp/bad\nqueloclock: forged line.wav"),
         QStringLiteral("\"/tmp/bad\\nqueloclock: forged line.wav\"")},
        {QStringLiteral("a\r\tb"), QStringLiteral("\"a\\r\\tb\"")},
        {QStringLiteral("\"quoted\".wav"), QStringLiteral("\"\\\"quoted\\\".wav\"")},
        {QStringLiteral("a\\b\n"), QStringLiteral("\"a\\\\b\\n\"")},
        {QStringLiteral("esc\x1b[2J"), QStringLiteral("\"esc\\x1b[2J\"")},
        {QStringLiteral("del\x7f"), QStringLiteral("\"del\\x7f\"")},
        {QString::fromUtf8("next\u0085line"), QStringLiteral("\"next\\x85line\"")},
        {QString::fromUtf8("sep\u2028arator"), QStringLiteral("\"sep\\u2028arator\"")},
        {QString::fromUtf8("evil\u202egnp.wav"), QStringLiteral("\"evil\\u202egnp.wav\"")},
        {QString::fromUtf8("tag\U000E0041"), QStringLiteral("\"tag\\U000e0041\"")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::LogQuoted(c.text), c.logged) << c.text.toStdString();
    }
}

} // namespace
