// SPDX-License-Identifier: MIT
#include "common/stored_text.h"

#include <gtest/gtest.h>

namespace {

using common::ReadColour;
using common::ReadFlag;
using common::ReadWhole;
using common::StoredText;

// The first column belongs to the sign: a space for zero and above, a minus below. A colour is
// written as its decimal value, 0x800000 as 8388608, and a true flag as -1.
TEST(StoredText, WritesASignPosition) {
    EXPECT_EQ(StoredText(7680), QStringLiteral(" 7680"));
    EXPECT_EQ(StoredText(0), QStringLiteral(" 0"));
    EXPECT_EQ(StoredText(-1), QStringLiteral("-1"));
    EXPECT_EQ(common::StoredColour(0x800000), QStringLiteral(" 8388608"));
    EXPECT_EQ(common::StoredFlag(true), QStringLiteral("-1"));
    EXPECT_EQ(common::StoredFlag(false), QStringLiteral(" 0"));
}

// An empty expected value means that the text is refused, which is kept apart from reading a zero.
struct WholeCase {
    const char* text;
    std::optional<std::int16_t> expected;
};

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The range counts after
// rounding: 32767.4 becomes 32767 and is accepted, while 32768 is refused and not clamped.
TEST(StoredText, Reads16BitNumbersTrimmedRoundedAndRangeChecked) {
    const WholeCase cases[] = {
        {" 800", 800},
        {"800  ", 800},
        {"-5", -5},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"7680.5", 7680},
        {"32767", 32767},
        {"-32768", -32768},
        {"32768", std::nullopt},
        {"-32769", std::nullopt},
        {"32767.4", 32767},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1e9", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadWhole<std::int16_t>(QString::fromLatin1(c.text)), c.expected)
            << "text '" << c.text << "'";
    }
}

// The type asked for sets the range: 40000 is too large for 16 bits but reads here, and 3000000000
// is past the 32-bit limit of 2147483647.
TEST(StoredText, WiderPositionsReadBeyond16Bits) {
    EXPECT_EQ(ReadWhole<std::int32_t>(QStringLiteral(" 40000")), 40000);
    EXPECT_EQ(ReadWhole<std::int32_t>(QStringLiteral("3000000000")), std::nullopt);
}

struct FlagCase {
    const char* text;
    std::optional<bool> expected;
};

// A number is true when it is not zero, and it is not rounded first: 0.4 is true, although
// rounding to a whole number would make it 0. Text that is neither one of the two words nor a
// number gives no value, so a caller can tell it from false.
TEST(StoredText, ReadsFlagsFromWordsOrNumbers) {
    const FlagCase cases[] = {
        {"True", true},   {"true", true},   {"TRUE", true},        {"False", false},
        {"fAlSe", false}, {"-1", true},     {" 0", false},         {"1", true},
        {"0.4", true},    {" True ", true}, {"yes", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFlag(QString::fromLatin1(c.text)), c.expected) << "text '" << c.text << "'";
    }
}

// The signed value's bits are the colour, so -1 reads as 0xFFFFFFFF. The unsigned spelling of the
// same bits, 4294967295, lies outside the signed range and is refused.
TEST(StoredText, ReadsColoursAsSigned32BitDecimal) {
    EXPECT_EQ(ReadColour(QStringLiteral(" 255")), 0x0000FFu);
    EXPECT_EQ(ReadColour(QStringLiteral(" 8388608")), 0x800000u);
    EXPECT_EQ(ReadColour(QStringLiteral("-1")), 0xFFFFFFFFu);
    EXPECT_EQ(ReadColour(QStringLiteral("4294967295")), std::nullopt);
    EXPECT_EQ(ReadColour(QStringLiteral("red")), std::nullopt);
}

// Places far beyond any desktop are clamped so that no arithmetic on them can overflow.
TEST(ReadPosition, ClampsToTheLimitAndRefusesWhatIsNoNumber) {
    // Unlike ReadWhole, which refuses a number out of range, this reader gives the nearest limit,
    // even for 1e300, which no integer type can hold. Only text that is no number gives no value.
    struct Case {
        const char* text;
        std::optional<int> read;
    };
    const Case cases[] = {
        {"-2147483648", -common::kPositionLimitTwips},
        {" 2147483647", common::kPositionLimitTwips},
        {"1e300", common::kPositionLimitTwips},
        {"-16777217", -common::kPositionLimitTwips},
        {" 7680", 7680},
        {"x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::ReadPosition(QString::fromLatin1(c.text)), c.read) << c.text;
    }
}

} // namespace
