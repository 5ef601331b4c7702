// The remaining time as one phrase for screen readers, from the three fields.

#include "RemainingTimePhrase.h"
#include "TestSupport.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rows::PrintTo;

struct PhraseCase {
    const char* name;
    const char* hours;
    const char* minutes;
    const char* seconds;
    const char* phrase;  // code page 949
};

class Phrases : public ::testing::TestWithParam<PhraseCase> {};

TEST_P(Phrases, ReadEachFieldBeforeItsUnit) {
    const PhraseCase& c = GetParam();
    EXPECT_EQ(RemainingTimePhrase(c.hours, c.minutes, c.seconds), AnsiString(c.phrase));
}

// 시간 BD C3 B0 A3, 분 BA D0, 초 C3 CA.
INSTANTIATE_TEST_SUITE_P(
    Cases, Phrases,
    ::testing::Values(
        PhraseCase{"Control", "01", "29", "59", "1\xBD\xC3\xB0\xA3 29\xBA\xD0 59\xC3\xCA"},
        PhraseCase{"ZerosReadAsZero", "00", "00", "00", "0\xBD\xC3\xB0\xA3 0\xBA\xD0 0\xC3\xCA"},
        PhraseCase{"TwoDigitsKept", "23", "10", "20", "23\xBD\xC3\xB0\xA3 10\xBA\xD0 20\xC3\xCA"},
        // The hours field has no mask: it holds any number of digits.
        PhraseCase{"LongHoursLoseTheirLeadingZeros", "007", "05", "00", "7\xBD\xC3\xB0\xA3 5\xBA\xD0 0\xC3\xCA"},
        // A masked field's blank positions read as blanks.
        PhraseCase{"BlanksAroundADigitDropped", " 5", "5 ", "  ", "5\xBD\xC3\xB0\xA3 5\xBA\xD0 \xC3\xCA"},
        // What the user typed, as it stands: a sign or letters are no number.
        PhraseCase{"OtherTextAsItStands", "ab", "+5", "\xB0\xA1", "ab\xBD\xC3\xB0\xA3 +5\xBA\xD0 \xB0\xA1\xC3\xCA"}),
    rows::ByName());

}  // namespace
