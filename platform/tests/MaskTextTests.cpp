// The "99" mask rules: no Qt, no window.
#include "MaskText.h"
#include "HangulBytes.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rows::PrintTo;

struct MaskCase {
    const char* name;
    std::string text;
    std::string expected;
};

class MaskWrite : public ::testing::TestWithParam<MaskCase> {};
class MaskRead : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskWrite, PadsCutsAndMarksBlanks) {
    EXPECT_EQ(MaskWriteText(AnsiString(GetParam().text)).str(), GetParam().expected);
}

TEST_P(MaskRead, DropsTrailingBlanksAndPads) {
    EXPECT_EQ(MaskReadText(AnsiString(GetParam().text)).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskWrite,
    ::testing::Values(MaskCase{"TwoDigitsShownAsWritten", "05", "05"},
                      MaskCase{"OneDigitPadded", "7", "7_"},
                      MaskCase{"EmptyIsTwoBlanks", "", "__"},
                      MaskCase{"LongerCutToTwo", "123", "12"},
                      MaskCase{"LettersNotRefused", "ab", "ab"},
                      MaskCase{"LeadingBlankMarked", " 5", "_5"},
                      MaskCase{"TrailingBlankMarked", "5 ", "5_"},
                      MaskCase{"BlankPastCutIgnored", "12 ", "12"},
                      // A syllable takes one position and is never cut in half.
                      MaskCase{"HangulCutAtCharacter", Ga + Na + "1", Ga + Na},
                      MaskCase{"HangulAfterDigit", "1" + Ga + "2", "1" + Ga},
                      MaskCase{"OneHangulPadded", Ga, Ga + "_"}),
    rows::ByName());

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskRead,
    ::testing::Values(MaskCase{"TwoDigitsReadAsShown", "05", "05"},
                      MaskCase{"TrailingBlankBecomesSpace", "5_", "5 "},
                      MaskCase{"LeadingBlankBecomesSpace", "_5", " 5"},
                      MaskCase{"TwoBlanksReadAsTwoSpaces", "__", "  "},
                      MaskCase{"EmptyPadded", "", "  "},
                      MaskCase{"LongerNotCut", "123", "123"},
                      MaskCase{"InnerBlanksOfLongerText", "1_2__", "1 2"},
                      MaskCase{"OneHangulPaddedByCharacters", Ga + "_", Ga + " "},
                      // The trail byte "A" of this syllable is not a blank of its own.
                      MaskCase{"PairWithAsciiTrail", Gak + "_", Gak + " "}),
    rows::ByName());

TEST(Mask, WrittenTextReadsBackWithBlanks) {
    for (const char* text : {"00", "59", "7", " 5", "", "ab"}) {
        const std::string expected = MaskReadText(MaskWriteText(text)).str();
        std::string padded = text;
        padded.resize(2, ' ');
        EXPECT_EQ(expected, padded) << text;
    }
}

}  // namespace
