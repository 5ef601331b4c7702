// Code page 949: characters, and conversion to and from UTF-16.
#include "Cp949.h"
#include "Words.h"
#include "HangulBytes.h"
#include "NamedRows.h"
#include "NoDescriptorToSpare.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

namespace {

using rows::PrintTo;

struct CharLengthCase {
    const char* name;
    std::string bytes;
    std::size_t pos;
    std::size_t expected;
};

class CharLength : public ::testing::TestWithParam<CharLengthCase> {};

TEST_P(CharLength, SplitsAtCharacters) {
    const auto& c = GetParam();
    EXPECT_EQ(Cp949CharLength(c.bytes, c.pos), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharLength,
    ::testing::Values(CharLengthCase{"AsciiDigit", "5", 0, 1},
                      CharLengthCase{"HangulPair", Ga, 0, 2},
                      CharLengthCase{"PairWithAsciiTrail", Gak, 0, 2},
                      CharLengthCase{"LeadAtEnd", "a\xB0", 1, 1},
                      // "_" and " " are never trail bytes, so the mask's
                      // blanks always stand alone.
                      CharLengthCase{"LeadBeforeUnderscore", "\xB0_", 0, 1},
                      CharLengthCase{"LeadBeforeBlank", "\xB0 ", 0, 1},
                      CharLengthCase{"Byte80NeverLeads", "\x80\xA1", 0, 1},
                      CharLengthCase{"ByteFFNeverLeads", "\xFF\xA1", 0, 1}),
    rows::ByName());

TEST(CodePage, ClockTextRoundTrips) {
    const std::string clock = std::string(KoreanAM) + " 9:58:14";
    EXPECT_EQ(Cp949ToUtf16(clock), u"오전 9:58:14");
    EXPECT_EQ(Utf16ToCp949(u"오전 9:58:14"), clock);
}

TEST(CodePage, EveryHangulSyllableRoundTripsInTwoBytes) {
    std::u16string all;
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c) all += c;
    const std::string bytes = Utf16ToCp949(all);
    ASSERT_EQ(bytes.size(), all.size() * 2);
    EXPECT_EQ(Cp949ToUtf16(bytes), all);
}

TEST(CodePage, EmbeddedZeroBytesSurvive) {
    const std::string bytes("a\0" "\xB0\xA1", 4);
    EXPECT_EQ(Cp949ToUtf16(bytes), std::u16string(u"a\0가", 3));
    EXPECT_EQ(Utf16ToCp949(std::u16string(u"a\0가", 3)), bytes);
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    std::string expected;
};

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, ReplacesWhatCodePage949CannotHold) {
    EXPECT_EQ(Utf16ToCp949(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Encode,
    ::testing::Values(EncodeCase{"MappedHangulControl", u"가a", Ga + "a"},
                      EncodeCase{"LatinAccent", u"caf\u00E9", "caf?"},
                      // A pair of surrogates is one code point: one "?".
                      EncodeCase{"EmojiIsOneQuestionMark", u"a\U0001F600b", "a?b"},
                      EncodeCase{"LoneHighSurrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b", "a?b"},
                      EncodeCase{"LoneLowSurrogateAtEnd", std::u16string(u"가") + char16_t(0xDE00), Ga + "?"},
                      EncodeCase{"UnmappedBetweenMapped", u"가\u0080나", Ga + "?" + Na},
                      // The C library drops tag characters (U+E0000-E007F) without a
                      // word; each must still leave its "?", with Hangul beside it.
                      EncodeCase{"TagCharacterIsOneQuestionMark", u"가\U000E0023#", Ga + "?#"},
                      EncodeCase{"TagCharacterAfterAsciiOnly", std::u16string(u"@\0", 2) + u"\U000E0023",
                                 std::string("@\0?", 3)}),
    rows::ByName());

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, ReplacesBadBytesWithFFFD) {
    EXPECT_EQ(Cp949ToUtf16(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(DecodeCase{"ValidControl", Ga + "1", u"가1"},
                      DecodeCase{"Byte80", "a\x80" "b", u"a\uFFFDb"},
                      DecodeCase{"ByteFF", "\xFF", u"\uFFFD"},
                      DecodeCase{"LeadAtEnd", Ga + "\xB0", u"가\uFFFD"},
                      DecodeCase{"LeadBeforeBlankKeepsBlank", "\xA1 1", u"\uFFFD 1"},
                      // glibc swallows this pair and still reports it bad.
                      DecodeCase{"UnmappedPairIsOneReplacement", "\xA2\xE8" "1", u"\uFFFD1"},
                      DecodeCase{"UnmappedPairWithAsciiTrail", "\xC9\x41" + Ga, u"\uFFFD가"}),
    rows::ByName());

// Locale data comes in the locale's own code set.
struct CodesetCase {
    const char* name;
    std::string text;
    const char* codeset;
    std::optional<std::string> expected;
};

class FromCodeset : public ::testing::TestWithParam<CodesetCase> {};

TEST_P(FromCodeset, ConvertsWholeOrNotAtAll) {
    EXPECT_EQ(ToCp949(GetParam().text, GetParam().codeset), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromCodeset,
    ::testing::Values(CodesetCase{"Utf8Hangul", "\xEC\x98\xA4\xEC\xA0\x84", "UTF-8", KoreanAM},
                      CodesetCase{"EucKrIsCp949Already", KoreanAM, "EUC-KR", KoreanAM},
                      CodesetCase{"AsciiPassesAnyCodeset", "a.m.", "NO-SUCH-CODESET", "a.m."},
                      CodesetCase{"NotInCodePage949", "caf\xC3\xA9", "UTF-8", std::nullopt},
                      CodesetCase{"InvalidUtf8", "\xEC\x98", "UTF-8", std::nullopt}),
    rows::ByName());

TEST(FromCodesetUnopened, ThrowsForACodesetTheCLibraryLacks) {
    EXPECT_THROW(ToCp949("\xEC\x98\xA4", "NO-SUCH-CODESET"), std::system_error);
}

// Regression: with no descriptor left for the conversion's module, the text
// was taken for one that does not convert. In a child, whose limit of open
// files is the next descriptor, on a code set this process has not loaded.
TEST(FromCodesetUnopened, ThrowsWhereTheSystemRefusesTheModule) {
    const int status = ExitStatusWithNoDescriptorToSpare([] {
        try {
            ToCp949("\xE1", "ISO-8859-7");
        } catch (const std::system_error&) {
            return 0;
        }
        return 1;
    });
    EXPECT_EQ(status, 0) << "1: no refusal; 3: the limit not set";
}

}  // namespace
