/*
 * Pins down which texts StrToTime accepts, the time of day it reads from them and how it refuses
 * the rest. Accepted texts are compared as whole milliseconds, refused ones by the full message of
 * the EConvertError. The later tests write clock texts with TimeToStr and read them back under the
 * same settings, to check that they return to their own second and that one more trailing blank
 * changes nothing. Settings always come from ReferenceSettings() and are changed only in a test's
 * own copy, so no case depends on another.
 */
#include "ReadTime.h"
#include "TimeText.h"
#include "Exceptions.h"
#include "Reference.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace {

using rows::PrintTo;

// The millisecond count a read value stands for.
long long Ms(double value) { return std::llround(value * 86'400'000.0); }
// Counts the expected milliseconds in integers, with 60LL widening the sum to long long: Ms(9, 30,
// 15, 5) is (570 * 60 + 15) * 1000 + 5 = 34'215'005.
long long Ms(int h, int m, int s, int ms = 0) { return ((h * 60LL + m) * 60 + s) * 1000 + ms; }

// The message of the EConvertError that `read` raises, or "no exception".
std::string ErrorOf(const std::function<void()>& read) {
    // Only EConvertError is turned into text; another exception type leaves this function and
    // fails the test that called it.
    try {
        read();
    } catch (const EConvertError& e) {
        return e.Message().str();
    }
    return "no exception";
}

struct ReadRow {
    const char* name;
    AnsiString text;
    long long ms;
};

class StrToTimeReads : public testing::TestWithParam<ReadRow> {};

TEST_P(StrToTimeReads, TimeOfDay) {
    // StrToTime gives a fraction of a day, so it is rounded to milliseconds before comparing: an
    // error in the last bits passes, one of more than half a millisecond does not.
    EXPECT_EQ(Ms(StrToTime(GetParam().text, ReferenceSettings())), GetParam().ms);
}

// With a designator the hour is on the 12-hour clock: 12 AM becomes hour 0, 12 PM stays 12, and 9
// PM becomes 9 + 12 = 21. Without one the hour is taken as written, up to 23. Missing minutes,
// seconds or milliseconds count as zero.
INSTANTIATE_TEST_SUITE_P(
    ClockText, StrToTimeReads,
    testing::Values(ReadRow{"Control", "01:30:00", Ms(1, 30, 0)},
                    ReadRow{"HourOnly", "9", Ms(9, 0, 0)},
                    ReadRow{"HourAndMinute", "9:5", Ms(9, 5, 0)},
                    ReadRow{"BlanksAroundEverything", "  9 : 30 : 15 . 5  ", Ms(9, 30, 15, 5)},
                    // A single digit after the decimal separator is 5 ms, not 500.
                    ReadRow{"MillisecondsAreAWholeNumber", "1:02:03.5", Ms(1, 2, 3, 5)},
                    ReadRow{"LargestTime", "23:59:59.999", Ms(23, 59, 59, 999)},
                    // Digits go on while the value is below 1000, so leading
                    // zeros never stop a number.
                    ReadRow{"LeadingZeros", "0009:0000059", Ms(9, 59, 0)},
                    // The steps do not nest: milliseconds may follow the hour.
                    ReadRow{"MillisecondsAfterHour", "9.5", Ms(9, 0, 0, 5)},
                    ReadRow{"ReferenceMidnightHour", AnsiString(KoreanAM) + " 12:30:00", Ms(0, 30, 0)},
                    ReadRow{"ReferenceNoon", AnsiString(KoreanPM) + " 12:00:00", Ms(12, 0, 0)},
                    ReadRow{"ReferenceEvening", AnsiString(KoreanPM) + " 9:07:05", Ms(21, 7, 5)},
                    ReadRow{"ReferenceNoBlank", AnsiString(KoreanAM) + "1:02:03", Ms(1, 2, 3)},
                    ReadRow{"ReferenceBlanks", "  " + AnsiString(KoreanAM) + "  1:02:03  ", Ms(1, 2, 3)},
                    ReadRow{"DesignatorAfter", "9:58:14 " + AnsiString(KoreanPM), Ms(21, 58, 14)},
                    ReadRow{"DesignatorAfterTwelve", "12 " + AnsiString(KoreanAM), Ms(0, 0, 0)},
                    ReadRow{"LiteralAMAnyCase", "am 9:00", Ms(9, 0, 0)},
                    ReadRow{"LiteralPMAnyCase", "pM1", Ms(13, 0, 0)},
                    ReadRow{"LiteralPMAfter", "11:59 PM", Ms(23, 59, 0)}),
    rows::ByName());

// One and a half hours is 1.5 / 24 = 1/16 of a day, which a double holds exactly, so no rounding
// through Ms is needed.
TEST(ClockText, StrToTimeIsAnExactFraction) { EXPECT_EQ(StrToTime("01:30:00", ReferenceSettings()), 0.0625); }

struct FailRow {
    const char* name;
    AnsiString text;
};

class StrToTimeFails : public testing::TestWithParam<FailRow> {};

// The message must quote the input as given, blanks included. Had StrToTime accepted the text,
// ErrorOf would return "no exception" and the comparison would fail.
TEST_P(StrToTimeFails, WithTheWholeInputInTheMessage) {
    const AnsiString& text = GetParam().text;
    EXPECT_EQ(ErrorOf([&] { StrToTime(text, ReferenceSettings()); }), "'" + text.str() + "' is not a valid time");
}

// Causes of refusal include a number out of range, a separator with no digits behind it, bytes
// left over, and a designator used twice or with an hour outside 1 to 12. "1000" is taken as one
// number, since 100 is still below 1000 when the last digit comes, and then fails as an hour above
// 23.
INSTANTIATE_TEST_SUITE_P(
    ClockText, StrToTimeFails,
    testing::Values(FailRow{"Empty", ""},
                    FailRow{"BlanksOnly", "   "},
                    FailRow{"Hour24", "24:00:00"},
                    FailRow{"Minute60", "00:60:00"},
                    FailRow{"Second60", "0:0:60"},
                    FailRow{"Milliseconds1000", "1:02:03.1000"},
                    FailRow{"SeparatorWithoutDigits", "1::"},
                    FailRow{"TrailingSeparator", "1:"},
                    FailRow{"TrailingSecondSeparator", "1:02:"},
                    FailRow{"TrailingDecimalSeparator", "1:02:03."},
                    FailRow{"DesignatorHourZero", AnsiString(KoreanAM) + " 0:00:00"},
                    FailRow{"DesignatorHour13", AnsiString(KoreanPM) + " 13:00:00"},
                    FailRow{"DesignatorOnly", KoreanAM},
                    FailRow{"TwoDesignators", "AM 9 PM"},
                    FailRow{"BytesLeftOver", "1:02:03x"},
                    FailRow{"LeadingLetter", "x1"},
                    // 1234 is taken, then the 5 is left over.
                    FailRow{"DigitRuleLeavesAByte", "12345"},
                    FailRow{"HourAbove23FromFourDigits", "1000"},
                    FailRow{"TabIsNoBlank", "9:00\t"},
                    FailRow{"Sign", "-1:00"},
                    FailRow{"SecondDecimal", "1:02:03.5.5"},
                    FailRow{"DateAndTime", "2005-02-22 9:00"}),
    rows::ByName());

TEST(ClockText, StrToTimeMatchesTheLocaleDesignatorsIgnoringAsciiCase) {
    TFormatSettings fs = ReferenceSettings();
    fs.TimeAMString = "a.m.";
    fs.TimePMString = "p.m.";
    EXPECT_EQ(Ms(StrToTime("9:00 P.M.", fs)), Ms(21, 0, 0));
    EXPECT_EQ(Ms(StrToTime("PM 9:00", fs)), Ms(21, 0, 0));  // the literal stays
    // An empty setting never matches: with it, 0:30 would be a 12-hour hour 0.
    fs.TimeAMString = "";
    EXPECT_EQ(Ms(StrToTime("0:30", fs)), Ms(0, 30, 0));
}

// Once the time separator is '.', the colon in "9:30" is just a byte left over after the 9, so the
// text is refused.
TEST(ClockText, StrToTimeUsesTheSeparatorSettings) {
    TFormatSettings fs = ReferenceSettings();
    fs.TimeSeparator = '.';
    fs.DecimalSeparator = ',';
    EXPECT_EQ(Ms(StrToTime("9.30.15,5", fs)), Ms(9, 30, 15, 5));
    EXPECT_EQ(ErrorOf([&] { StrToTime("9:30", fs); }), "'9:30' is not a valid time");
    fs.TimeSeparator = '\0';  // held empty: never matches
    EXPECT_EQ(Ms(StrToTime("9", fs)), Ms(9, 0, 0));
    // The literal is split because "\030" would be one octal escape, and the length 4 keeps the
    // zero byte from ending the string. The bytes are 9, zero, 3, 0: an emptied separator must not
    // match the zero byte, and the message must carry all four.
    const AnsiString zeroByte(std::string("9\0" "30", 4));
    EXPECT_EQ(ErrorOf([&] { StrToTime(zeroByte, fs); }), "'" + zeroByte.str() + "' is not a valid time");
}

// Trailing blanks are skipped: a clock text, or a text near one, reads the
// same with a blank after it, in value to the bit or in refusing.
std::optional<std::uint64_t> Read(const AnsiString& text, const TFormatSettings& fs) {
    try {
        // Comparing bits is stricter than comparing doubles, where 0.0 and -0.0 pass as equal.
        return std::bit_cast<std::uint64_t>(StrToTime(text, fs));
    } catch (const EConvertError&) {
        // An empty result stands for a refusal and stays apart from any value read, midnight's 0
        // included.
        return std::nullopt;
    }
}

void ExpectTrailingBlankChangesNothing(const AnsiString& text, const TFormatSettings& fs) {
    // Two empty results are equal, so a text refused both with and without the blank passes as
    // well.
    EXPECT_EQ(Read(text, fs), Read(text + " ", fs)) << "StrToTime '" << text.str() << "'";
}

struct ClockTextSettingsRow {
    const char* name;
    const char* longTimeFormat;
    AnsiString am, pm;
    char separator;
    int step;  // seconds between the times read; 7 meets every hour and minute
};

class ClockTextsReadWithATrailingBlank : public testing::TestWithParam<ClockTextSettingsRow> {};

TEST_P(ClockTextsReadWithATrailingBlank, AgreeOverTheDay) {
    const ClockTextSettingsRow& row = GetParam();
    TFormatSettings fs = ReferenceSettings();
    fs.LongTimeFormat = row.longTimeFormat;
    fs.TimeAMString = row.am;
    fs.TimePMString = row.pm;
    fs.TimeSeparator = row.separator;
    for (int s = 0; s < 86'400; s += row.step) {
        ExpectTrailingBlankChangesNothing(TimeToStr(s / 86'400.0, fs), fs);
        // A failed check in the helper does not stop the loop by itself; without this return one
        // broken setting could print thousands of failures.
        if (HasFailure()) return;
    }
}

// Only agreement is checked, not the right time. With an empty AM designator, for example,
// midnight is written as " 12:00:00" and reads as noon, with or without the blank after it. So
// settings whose texts do not read back can take part too.
INSTANTIATE_TEST_SUITE_P(
    ClockText, ClockTextsReadWithATrailingBlank,
    testing::Values(ClockTextSettingsRow{"Reference", "AMPM h:mm:ss", KoreanAM, KoreanPM, ':', 1},
                    ClockTextSettingsRow{"TwentyFourHours", "hh:mm:ss", "AM", "PM", ':', 7},
                    ClockTextSettingsRow{"AsciiDesignators", "AMPM hh:mm:ss", "AM", "PM", ':', 7},
                    ClockTextSettingsRow{"DesignatorAfter", "h:mm:ss AMPM", KoreanAM, KoreanPM, ':', 7},
                    ClockTextSettingsRow{"EmptyAMDesignator", "AMPM h:mm:ss", "", KoreanPM, ':', 7},
                    ClockTextSettingsRow{"OtherSeparator", "h:mm:ss", "AM", "PM", '.', 7},
                    // A digit or a blank between the numbers reads otherwise.
                    ClockTextSettingsRow{"SeparatorIsADigit", "h:mm:ss", "AM", "PM", '5', 7},
                    ClockTextSettingsRow{"SeparatorIsABlank", "h:mm:ss", "AM", "PM", ' ', 7},
                    // The AM designator matches PM texts too, its case folded.
                    ClockTextSettingsRow{"DesignatorsDifferInCaseOnly", "AMPM h:mm:ss", "Pm", "pm", ':', 7},
                    // Designators made of digits, read as designators all the same.
                    ClockTextSettingsRow{"DesignatorIsADate", "AMPM h:mm:ss", "1-2-3", "4-5-6", ':', 7}),
    rows::ByName());

struct NearMissRow {
    const char* name;
    AnsiString text;
};

class NearClockTextsReadWithATrailingBlank : public testing::TestWithParam<NearMissRow> {};

TEST_P(NearClockTextsReadWithATrailingBlank, Agree) { ExpectTrailingBlankChangesNothing(GetParam().text, ReferenceSettings()); }

// The rows mix texts that read, such as "am 9:58:14", with refused ones, such as "24:00:00": a
// blank must not turn one kind into the other. DesignatorOnly already ends in a blank, so there
// one blank is compared with two.
INSTANTIATE_TEST_SUITE_P(ClockText, NearClockTextsReadWithATrailingBlank,
                         testing::Values(NearMissRow{"Control", AnsiString(KoreanAM) + " 9:58:14"},
                                         NearMissRow{"TwoDigitHour", AnsiString(KoreanAM) + " 09:58:14"},
                                         NearMissRow{"HourZero", AnsiString(KoreanAM) + " 0:58:14"},
                                         NearMissRow{"HourThirteen", AnsiString(KoreanPM) + " 13:58:14"},
                                         NearMissRow{"NoonPM", AnsiString(KoreanPM) + " 12:00:00"},
                                         NearMissRow{"Hour24", "24:00:00"},
                                         NearMissRow{"Hour99", "99:00:00"},
                                         NearMissRow{"Minute60", AnsiString(KoreanAM) + " 9:60:14"},
                                         NearMissRow{"Second60", AnsiString(KoreanAM) + " 9:58:60"},
                                         NearMissRow{"NoBlank", AnsiString(KoreanAM) + "9:58:14"},
                                         NearMissRow{"TwoBlanks", AnsiString(KoreanAM) + "  9:58:14"},
                                         NearMissRow{"LeadingBlanks", "  " + AnsiString(KoreanAM) + " 9:58:14"},
                                         NearMissRow{"LiteralAMOtherCase", "am 9:58:14"},
                                         NearMissRow{"OneDigitMinute", AnsiString(KoreanAM) + " 9:5:14"},
                                         NearMissRow{"ThreeDigitHour", AnsiString(KoreanAM) + " 009:58:14"},
                                         NearMissRow{"NoDesignator", "9:58:14"},
                                         NearMissRow{"OtherSeparator", AnsiString(KoreanAM) + " 9.58.14"},
                                         NearMissRow{"DesignatorOnly", AnsiString(KoreanAM) + " "}),
                         rows::ByName());

// Every clock text reads back as its own time of day in whole seconds.
TEST(ClockText, ReferenceClockTextsReadBack) {
    const TFormatSettings fs = ReferenceSettings();
    for (int s = 0; s < 86'400; s += 7) {
        const double value = s / 86'400.0;
        // The division may land a hair below the whole second; TimeToStr rounds to milliseconds
        // before it cuts, so the text still shows second s. At s = 75'600 the text has hour 9 with
        // the PM designator, and reading adds the 12 hours back to give 75'600'000 ms.
        ASSERT_EQ(Ms(StrToTime(TimeToStr(value, fs), fs)), s * 1000LL) << s;
    }
}

}  // namespace
