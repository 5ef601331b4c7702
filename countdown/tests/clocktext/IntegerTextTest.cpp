/*
 * Checks the text helpers under the clock code: StrToInt and IntToStr, Trim, and the byte-counted
 * AnsiString with its SubString and Format. The tables come in pairs of what is accepted and what
 * is refused, so that together they mark the edges of each rule. StrToInt reports bad input by
 * raising EConvertError, whereas SubString and Trim raise nothing in these rows and give a shorter
 * or empty text.
 */
#include "IntegerText.h"
#include "Exceptions.h"
#include "Reference.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using rows::PrintTo;

struct IntRow {
    const char* name;
    const char* text;
    // Unused by the rows of StrToIntFails, which put 0 here.
    std::int32_t value;
};

class StrToIntReads : public testing::TestWithParam<IntRow> {};

TEST_P(StrToIntReads, Value) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

// Blanks may lead, then comes either a decimal number with an optional sign or a hexadecimal one
// after "$", "x" or "0x". Hexadecimal digits fill 32 bits, so $80000000 is the smallest integer
// and $FFFFFFFF is -1. The value is what is limited, not the number of digits: $0000000001 has ten
// and reads as 1.
INSTANTIATE_TEST_SUITE_P(
    ClockText, StrToIntReads,
    testing::Values(IntRow{"Control", "42", 42},
                    IntRow{"LeadingBlank", " 3", 3},
                    IntRow{"LeadingBlanks", "   7", 7},
                    IntRow{"DoubleZero", "00", 0},
                    IntRow{"LeadingZeros", "0009", 9},
                    IntRow{"Plus", "+5", 5},
                    IntRow{"Minus", "-5", -5},
                    IntRow{"MinusZero", "-0", 0},
                    IntRow{"Largest", "2147483647", 2'147'483'647},
                    IntRow{"Smallest", "-2147483648", INT32_MIN},
                    IntRow{"Dollar", "$1F", 31},
                    IntRow{"DollarLowerCase", "$ff", 255},
                    IntRow{"LetterX", "x10", 16},
                    IntRow{"CapitalX", "X10", 16},
                    IntRow{"ZeroX", "0x1f", 31},
                    IntRow{"ZeroCapitalX", "0XAbC", 0xABC},
                    IntRow{"BlankBeforeHex", " $10", 16},
                    IntRow{"HexLargestPositive", "$7FFFFFFF", 2'147'483'647},
                    // Above 7FFFFFFF the value wraps to negative.
                    IntRow{"HexWrapsToSmallest", "$80000000", INT32_MIN},
                    IntRow{"HexWrapsToMinusOne", "$FFFFFFFF", -1},
                    IntRow{"HexLeadingZeros", "$0000000001", 1}),
    rows::ByName());

class StrToIntFails : public testing::TestWithParam<IntRow> {};

TEST_P(StrToIntFails, WithTheWholeInputInTheMessage) {
    const std::string text = GetParam().text;
    try {
        // Only this call can raise the expected error; if it returns, FAIL ends the test.
        StrToInt(AnsiString(text));
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message quotes the input untrimmed, so "3 " appears with its trailing blank and the
        // reader can see what was wrong.
        EXPECT_EQ(e.Message().str(), "'" + text + "' is not a valid integer value");
    }
}

// Decimals do not wrap: 2147483648 is refused although the same bits are accepted as $80000000.
// Hexadecimal numbers fail from $100000000 on, which needs a 33rd bit. FarTooLarge has twenty
// digits and would overflow even 64 bits, so the range has to be watched while the digits are
// added up. Only the blank may lead: a tab is refused here, though Trim would drop it.
INSTANTIATE_TEST_SUITE_P(ClockText, StrToIntFails,
                         testing::Values(IntRow{"Empty", "", 0},
                                         IntRow{"BlankOnly", " ", 0},
                                         IntRow{"TrailingBlank", "3 ", 0},
                                         IntRow{"SignOnly", "-", 0},
                                         IntRow{"BlankAfterSign", "- 3", 0},
                                         IntRow{"TwoSigns", "--3", 0},
                                         IntRow{"SignBeforeHex", "-$1", 0},
                                         IntRow{"PlusBeforeHex", "+$1", 0},
                                         IntRow{"SignBeforeZeroX", "-0x1", 0},
                                         IntRow{"DollarOnly", "$", 0},
                                         IntRow{"ZeroXOnly", "0x", 0},
                                         IntRow{"NotHexDigit", "$1G", 0},
                                         IntRow{"HexTooLarge", "$100000000", 0},
                                         IntRow{"AboveLargest", "2147483648", 0},
                                         IntRow{"BelowSmallest", "-2147483649", 0},
                                         IntRow{"FarTooLarge", "99999999999999999999", 0},
                                         IntRow{"Decimals", "1.5", 0},
                                         IntRow{"TabBefore", "\t3", 0},
                                         IntRow{"Letters", "abc", 0}),
                         rows::ByName());

TEST(ClockText, IntToStrIsShortestDecimal) {
    EXPECT_EQ(IntToStr(0).str(), "0");
    EXPECT_EQ(IntToStr(7).str(), "7");
    EXPECT_EQ(IntToStr(-42).str(), "-42");
    EXPECT_EQ(IntToStr(1'000'000).str(), "1000000");
    EXPECT_EQ(IntToStr(INT32_MAX).str(), "2147483647");
    // The smallest integer has no positive counterpart in 32 bits, so its digits cannot be had by
    // negating it as an int32 first.
    EXPECT_EQ(IntToStr(INT32_MIN).str(), "-2147483648");
}

struct TrimRow {
    const char* name;
    // Strings and not literals, because one row contains a zero byte, at which a literal would
    // end.
    std::string text, trimmed;
};

class Trimming : public testing::TestWithParam<TrimRow> {};

TEST_P(Trimming, DropsControlBytesAndBlanksAtBothEnds) {
    EXPECT_EQ(Trim(AnsiString(GetParam().text)).str(), GetParam().trimmed);
}

// Bytes up to 0x20 are dropped at the ends but kept inside, as in "9 0". Bytes from 0x80 on are
// negative where char is signed, so a plain comparison with ' ' would eat the Korean text;
// HighBytesKept guards this. In ZeroAndUnitSeparator the length 4 carries the text past its zero
// byte, and the literal is split because "\x1f9" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(ClockText, Trimming,
                         testing::Values(TrimRow{"Control", "9", "9"},
                                         TrimRow{"LeadingBlank", " 9", "9"},
                                         TrimRow{"BothEnds", " \t9 0\r\n", "9 0"},
                                         TrimRow{"ZeroAndUnitSeparator", std::string("\0\x1f" "9\x20", 4), "9"},
                                         TrimRow{"BlanksOnly", "  \t ", ""},
                                         TrimRow{"Empty", "", ""},
                                         // 0x7F and bytes from 0x80 on are kept.
                                         TrimRow{"DeleteKept", "\x7f" "9", "\x7f" "9"},
                                         TrimRow{"HighBytesKept", std::string(" ") + KoreanAM + " ", KoreanAM},
                                         TrimRow{"NonBreakingSpaceKept", "\xA0", "\xA0"}),
                         rows::ByName());

struct SubRow {
    const char* name;
    // Positions count from 1, as in "bcd" from position 2.
    int pos, count;
    const char* part;
};

class SubStrings : public testing::TestWithParam<SubRow> {};

TEST_P(SubStrings, AreClamped) {
    EXPECT_EQ(AnsiString("abcdef").SubString(GetParam().pos, GetParam().count).str(), GetParam().part);
}

// A position outside the text gives an empty part and is not moved to the nearest byte, while a
// count that is too large is cut to what is left. HugeCount checks that this is done without
// overflow: 1 + 2'147'483'647 does not fit into an int.
INSTANTIATE_TEST_SUITE_P(ClockText, SubStrings,
                         testing::Values(SubRow{"Control", 2, 3, "bcd"},
                                         SubRow{"LastByteOnly", 6, 2, "f"},
                                         SubRow{"PositionZero", 0, 2, ""},
                                         SubRow{"BeyondLength", 7, 2, ""},
                                         SubRow{"NegativeCount", 2, -1, ""},
                                         SubRow{"ZeroCount", 2, 0, ""},
                                         SubRow{"Whole", 1, 6, "abcdef"},
                                         SubRow{"HugeCount", 1, 2'147'483'647, "abcdef"}),
                         rows::ByName());

TEST(ClockText, StringsCountBytes) {
    // The fields of a 13-byte clock text.
    const AnsiString text = AnsiString(KoreanPM) + " 12:00:00";
    // The designator has 4 bytes, two for each of its characters, and " 12:00:00" has 9. The hour
    // therefore starts at position 6, after the designator and the blank.
    EXPECT_EQ(text.Length(), 13);
    EXPECT_EQ(text.SubString(6, 2).str(), "12");
    EXPECT_EQ(text.SubString(1, 4), KoreanPM);
    EXPECT_NE(AnsiString("am"), AnsiString("AM"));  // no case folding
    EXPECT_EQ(AnsiString("a\0b"), AnsiString("a"));  // a literal stops at its zero
    // Each %s takes the next argument in turn, and %% writes a single percent sign.
    EXPECT_EQ(Format("'%s' is %s%%", {"x", KoreanAM}).str(), "'x' is " + std::string(KoreanAM) + "%");
}

}  // namespace
