/*
 * Checks how a value in days becomes a time of day and how that is written as text. TimeOfDay is
 * tested for its four fields, TimeToStr for the bytes it writes from a value and a
 * TFormatSettings. Besides tables of fixed results, two tests compare against a second way to the
 * same answer: the rounding rule spelled out with nearbyint and fmod, and a format padded with
 * empty quotes. The last tests change settings between calls and overrun the output limit.
 */
#include "TimeText.h"
#include "Reference.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using rows::PrintTo;

struct TimeOfDayRow {
    const char* name;
    double value;
    int hour, minute, second, msec;
};

class TimeOfDayOf : public testing::TestWithParam<TimeOfDayRow> {};

TEST_P(TimeOfDayOf, RoundsToMillisecondsThenCutsSeconds) {
    const TimeFields t = TimeOfDay(GetParam().value);
    const TimeOfDayRow& e = GetParam();
    EXPECT_EQ((std::tuple(t.Hour, t.Minute, t.Second, t.MSec)), (std::tuple(e.hour, e.minute, e.second, e.msec)));
}

constexpr double Inf = std::numeric_limits<double>::infinity();

// Some rows worked through: -3.9996 s is -3'999.6 ms, rounds to -4'000 and gives second 4 of the
// magnitude. 0.9999999954 days is about 86'399'999.6 ms, rounds to the full day of 86'400'000 and
// leaves 0. 0.99999998 days is about 86'399'998.27 ms and stays at 23:59:59.998.
INSTANTIATE_TEST_SUITE_P(
    ClockText, TimeOfDayOf,
    testing::Values(
        TimeOfDayRow{"Control", Clock(9, 58, 14), 9, 58, 14, 0},
        TimeOfDayRow{"SecondsCutNotRounded", Clock(1, 2, 3, 999), 1, 2, 3, 999},
        // A negative value has the time of day of its magnitude.
        TimeOfDayRow{"NegativeIsMagnitude", -0.25, 6, 0, 0, 0},
        TimeOfDayRow{"NegativeSecondsCut", Clock(1, 2, 3, 999, -1), 1, 2, 3, 999},
        TimeOfDayRow{"NegativeRoundsUpToFourSeconds", -3.9996 / 86'400.0, 0, 0, 4, 0},
        TimeOfDayRow{"JustBelowOneSecond", 0.999 / 86'400.0, 0, 0, 0, 999},
        TimeOfDayRow{"MinusJustBelowOneSecond", -0.999 / 86'400.0, 0, 0, 0, 999},
        TimeOfDayRow{"WholeDays", 38'405.0, 0, 0, 0, 0},
        TimeOfDayRow{"NegativeWholeDays", -7.0, 0, 0, 0, 0},
        // Rounds up to a whole day, which is the next midnight.
        TimeOfDayRow{"RoundsUpToFullDay", 0.9999999954, 0, 0, 0, 0},
        TimeOfDayRow{"JustBelowFullDay", 0.99999998, 23, 59, 59, 998},
        TimeOfDayRow{"OneAndAHalf", 1.5, 12, 0, 0, 0},
        TimeOfDayRow{"MinusOneAndAHalf", -1.5, 12, 0, 0, 0},
        TimeOfDayRow{"ReferenceDayAfternoon", 38'405.0 + Clock(21, 7, 5), 21, 7, 5, 0},
        // 2^-11 and 3 * 2^-11 days are exactly 42'187.5 and 126'562.5 ms:
        // exact halves go to the even count, not up nor away from zero.
        TimeOfDayRow{"HalfToEvenUp", std::ldexp(1.0, -11), 0, 0, 42, 188},
        TimeOfDayRow{"HalfToEvenDown", std::ldexp(3.0, -11), 0, 2, 6, 562},
        TimeOfDayRow{"NegativeHalfToEven", -std::ldexp(3.0, -11), 0, 2, 6, 562},
        TimeOfDayRow{"HugeWholeDays", std::ldexp(1.0, 60), 0, 0, 0, 0},
        TimeOfDayRow{"LargeWithFraction", std::ldexp(1.0, 20) + 0.5, 12, 0, 0, 0},
        // The millisecond count overflows to infinity: no time of day.
        TimeOfDayRow{"MillisecondsOverflow", std::numeric_limits<double>::max(), 0, 0, 0, 0},
        TimeOfDayRow{"NaN", std::nan(""), 0, 0, 0, 0},
        TimeOfDayRow{"PlusInfinity", Inf, 0, 0, 0, 0},
        TimeOfDayRow{"MinusInfinity", -Inf, 0, 0, 0, 0}),
    rows::ByName());

// The rule in its plainest form: the millisecond count rounded by
// nearbyint, then fmod of its magnitude by a day.
std::tuple<int, int, int, int> TimeOfDayByTheRule(double value) {
    // nearbyint follows the current rounding mode, by default to nearest with halves to even:
    // 126'562.5 becomes 126'562, where std::round would give 126'563.
    const double ms = std::nearbyint(value * 86'400'000.0);
    // This must come before the conversion below: fmod of an infinity is NaN, and turning NaN into
    // an int is undefined.
    if (!std::isfinite(ms)) return {0, 0, 0, 0};
    // The remainder lies below 86'400'000, so it fits an int even when the count itself is far
    // beyond one. Taking the magnitude first keeps the fields from going negative.
    const auto t = static_cast<int>(std::fmod(std::fabs(ms), 86'400'000.0));
    // For 21:07:05 t is 76'025'000: 21 whole hours, 1'267 whole minutes of which 7 are past the
    // hour, 5'000 ms past the minute for second 5, and 0 ms.
    return {t / 3'600'000, t / 60'000 % 60, t % 60'000 / 1'000, t % 1'000};
}

// Counts below 2^52 ms, from 2^52 to 2^63 and beyond take different ways.
TEST(ClockText, TimeOfDayKeepsToItsRuleAtEveryMagnitude) {
    std::vector<double> values;
    for (int s = 0; s < 86'400; ++s) {
        const double day = s / 86'400.0;
        // Each second of the day is tried with both signs and far from zero, where 46'000 whole
        // days leave fewer bits for the fraction. The last value lies about half a millisecond
        // past the second, where the last bits of the product decide the rounding.
        for (double v : {day, -day, 46'000.0 + day, -46'000.0 - day, day + 0.5 / 86'400'000.0})
            values.push_back(v);
    }
    // Odd multiples of 2^-11 days are exact half milliseconds.
    for (int k = 1; k < 4'096; k += 2) values.push_back(std::ldexp(k, -11));
    // Around 2^52 and 2^63 ms, and up to the largest double.
    for (double edge : {std::ldexp(1.0, 52), std::ldexp(1.0, 63), std::ldexp(1.0, 80)}) {
        // From 2^52 on a double has no fraction left, so there is nothing to round; from 2^63 on
        // the count no longer fits a signed 64-bit integer.
        double v = edge / 86'400'000.0;
        // Steps back 64 doubles, so that the 128 values taken next run from 64 below the edge to
        // 63 above it.
        for (int i = 0; i < 64; ++i) v = std::nextafter(v, 0.0);
        for (int i = 0; i < 128; ++i, v = std::nextafter(v, Inf)) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    values.push_back(std::numeric_limits<double>::max() / 86'400'000.0);
    for (double v : values) {
        const TimeFields t = TimeOfDay(v);
        // Hexfloat prints the double exactly, so a failing value can be reproduced bit for bit.
        // ASSERT stops at the first of more than 430'000 values.
        ASSERT_EQ((std::tuple(t.Hour, t.Minute, t.Second, t.MSec)), TimeOfDayByTheRule(v)) << std::hexfloat << v;
    }
}

struct ClockTextRow {
    const char* name;
    double value;
    AnsiString text;
};

class ReferenceClockText : public testing::TestWithParam<ClockTextRow> {};

// The Korean designators take 4 bytes and AnsiString counts from 1, so the blank is byte 5. A
// one-digit hour gives 12 bytes with colons at 7 and 10; a two-digit hour gives 13 and moves both
// colons by one.
TEST_P(ReferenceClockText, HasTheTwelveOrThirteenByteLayout) {
    const AnsiString text = TimeToStr(GetParam().value, ReferenceSettings());
    EXPECT_EQ(text.str(), GetParam().text.str());
    // Ends the test on any other length, as the index accesses below rely on it.
    ASSERT_TRUE(text.Length() == 12 || text.Length() == 13);
    // The fixed cut points of the remaining-time display.
    const int shift = text.Length() - 12;
    EXPECT_EQ(text[5], ' ');
    EXPECT_EQ(text[7 + shift], ':');
    EXPECT_EQ(text[10 + shift], ':');
}

// Hours 0 and 12 are both written as 12, and 13 as 1. Seconds are cut, so 23:59:59.999 stays
// 11:59:59, while -3.9996 s shows 4 seconds because the rounding to whole milliseconds comes
// first.
INSTANTIATE_TEST_SUITE_P(
    ClockText, ReferenceClockText,
    testing::Values(ClockTextRow{"Control", Clock(9, 58, 14), AnsiString(KoreanAM) + " 9:58:14"},
                    ClockTextRow{"MidnightHourIsTwelve", Clock(0, 5, 0), AnsiString(KoreanAM) + " 12:05:00"},
                    ClockTextRow{"Noon", Clock(12, 0, 0), AnsiString(KoreanPM) + " 12:00:00"},
                    ClockTextRow{"Evening", Clock(21, 7, 5), AnsiString(KoreanPM) + " 9:07:05"},
                    ClockTextRow{"ElevenAM", Clock(11, 59, 59), AnsiString(KoreanAM) + " 11:59:59"},
                    ClockTextRow{"OnePM", Clock(13, 0, 0), AnsiString(KoreanPM) + " 1:00:00"},
                    ClockTextRow{"ElevenPM", Clock(23, 59, 59, 999), AnsiString(KoreanPM) + " 11:59:59"},
                    ClockTextRow{"NegativeSecondsCut", Clock(1, 2, 3, 999, -1), AnsiString(KoreanAM) + " 1:02:03"},
                    ClockTextRow{"NegativeRoundsUp", -3.9996 / 86'400.0, AnsiString(KoreanAM) + " 12:00:04"},
                    ClockTextRow{"BelowOneSecond", -0.999 / 86'400.0, AnsiString(KoreanAM) + " 12:00:00"},
                    ClockTextRow{"NearFullDay", 0.9999999954, AnsiString(KoreanAM) + " 12:00:00"},
                    ClockTextRow{"BeyondADay", 1.5, AnsiString(KoreanPM) + " 12:00:00"},
                    ClockTextRow{"NaN", std::nan(""), AnsiString(KoreanAM) + " 12:00:00"}),
    rows::ByName());

struct FormatRow {
    const char* name;
    const char* longTimeFormat;
    const char* am;
    char separator;
    double value;
    const char* text;
};

class OtherFormats : public testing::TestWithParam<FormatRow> {};

TEST_P(OtherFormats, RenderTokensAndLiterals) {
    TFormatSettings fs = ReferenceSettings();
    fs.LongTimeFormat = GetParam().longTimeFormat;
    fs.TimeAMString = GetParam().am;
    fs.TimePMString = "PM";
    fs.TimeSeparator = GetParam().separator;
    EXPECT_EQ(TimeToStr(GetParam().value, fs).str(), std::string(GetParam().text));
}

// AMPM in the format switches h to the 12-hour clock: 21:07:05 is written "21:07:05" without it
// and "09:07:05 PM" with it. One letter writes a number without a leading zero, two letters pad it
// to two digits. In "h'h'mm" the quoted h is copied as it is, giving "9h08".
INSTANTIATE_TEST_SUITE_P(
    ClockText, OtherFormats,
    testing::Values(FormatRow{"TwentyFourHourKeepsHour", "h:mm:ss", "AM", ':', Clock(21, 7, 5), "21:07:05"},
                    FormatRow{"TwentyFourHourMidnight", "h:mm:ss", "AM", ':', Clock(0, 5, 0), "0:05:00"},
                    FormatRow{"LeadingZero", "hh:mm:ss", "AM", ':', Clock(9, 8, 7), "09:08:07"},
                    FormatRow{"SuffixDesignator", "hh:mm:ss AMPM", "AM", ':', Clock(21, 7, 5), "09:07:05 PM"},
                    FormatRow{"OtherSeparator", "h:mm:ss", "AM", '.', Clock(9, 8, 7), "9.08.07"},
                    FormatRow{"EmptySeparatorWritesNothing", "h:mm:ss", "AM", '\0', Clock(9, 8, 7), "90807"},
                    // An empty designator leaves the blank.
                    FormatRow{"EmptyDesignatorKeepsBlank", "AMPM h:mm:ss", "", ':', Clock(9, 8, 7), " 9:08:07"},
                    FormatRow{"SingleLetterMinutesSeconds", "h:m:s", "AM", ':', Clock(9, 8, 7), "9:8:7"},
                    FormatRow{"QuotedLiteral", "h'h'mm", "AM", ':', Clock(9, 8, 7), "9h08"},
                    // The trail byte 0x68 is the letter h, but belongs to the
                    // two-byte character 0x81 0x68.
                    FormatRow{"TrailByteIsNoToken", "\x81h h", "AM", ':', Clock(9, 8, 7), "\x81h 9"}),
    rows::ByName());

// An empty quoted text writes nothing: a format padded with them writes
// what it writes without, for settings of every shape over the day.
struct PaddedRow {
    const char* name;
    const char* longTimeFormat;
    AnsiString am, pm;
    char separator;
    // Seconds between the times compared: 7 meets every hour and minute,
    // and seconds below and above 10.
    int step = 7;
};

class PaddedFormat : public testing::TestWithParam<PaddedRow> {};

TEST_P(PaddedFormat, WritesWhatTheFormatWrites) {
    TFormatSettings plain = ReferenceSettings();
    plain.LongTimeFormat = GetParam().longTimeFormat;
    plain.TimeAMString = GetParam().am;
    plain.TimePMString = GetParam().pm;
    plain.TimeSeparator = GetParam().separator;
    TFormatSettings padded = plain;
    // Empty quotes of both styles are added, so h:mm becomes ''h:mm''"". Nothing else differs
    // between the two settings, so a difference in output can only come from the padding.
    padded.LongTimeFormat = "''" + plain.LongTimeFormat.Text() + "''\"\"";
    for (int s = 0; s < 86'400; s += GetParam().step) {
        const double value = s / 86'400.0;
        ASSERT_EQ(TimeToStr(value, plain).str(), TimeToStr(value, padded).str()) << "second " << s;
    }
}

// Rows that give no step use the default 7, which makes 12'343 comparisons; step 1 makes 86'400.
// LongDesignators writes two designators of 20 bytes, so its texts reach 49 or 50 bytes, still
// below the cut at 256.
INSTANTIATE_TEST_SUITE_P(
    ClockText, PaddedFormat,
    testing::Values(PaddedRow{"Reference", "AMPM h:mm:ss", KoreanAM, KoreanPM, ':', 1},
                    PaddedRow{"DesignatorAfter", "hh:mm:ss AMPM", "AM", "PM", ':'},
                    // Every number one or two digits wide.
                    PaddedRow{"OneLetterTokens", "h:m:s", "AM", "PM", ':', 1},
                    PaddedRow{"TwentyFourHours", "h:mm", "AM", "PM", ':'},
                    PaddedRow{"NumbersSideBySide", "hhmss", "AM", "PM", ':'},
                    // Longer than 16 bytes, with Hangul units: 시, 분, 초.
                    PaddedRow{"HangulUnits", "AMPM h\xBD\xC3 mm\xBA\xD0 ss\xC3\xCA", KoreanAM, KoreanPM, ':', 1},
                    // A quoted AMPM writes no designator but keeps the 12-hour clock.
                    PaddedRow{"QuotedAmpm", "'AMPM' h:mm", "AM", "PM", ':'},
                    PaddedRow{"LongRuns", "hhh:mmm:sss", "AM", "PM", ':'},
                    PaddedRow{"OtherSeparator", "h:mm:ss", "AM", "PM", '.'},
                    PaddedRow{"EmptySeparator", "h:mm:ss", "AM", "PM", '\0'},
                    PaddedRow{"EmptyAndUnevenDesignators", "AMPM h:mm:ss", "", "p.m.", ':'},
                    PaddedRow{"LongDesignators", "AMPM h:mm:ss AMPM", std::string(20, 'a').c_str(),
                            std::string(20, 'p').c_str(), ':'}),
    rows::ByName());

// A change of any field the clock text depends on, made in place, shows at
// the next call.
struct ChangeRow {
    const char* name;
    void (*change)(TFormatSettings&);
    AnsiString text;
};

class ChangedSettings : public testing::TestWithParam<ChangeRow> {};

TEST_P(ChangedSettings, ShowAtTheNextCall) {
    TFormatSettings fs = ReferenceSettings();
    const double evening = Clock(21, 7, 5);
    // This call must come before the change: anything kept from it would then show as an old text
    // in the second call. The third call, with reference settings again, checks the way back.
    ASSERT_EQ(TimeToStr(evening, fs).str(), (AnsiString(KoreanPM) + " 9:07:05").str());
    GetParam().change(fs);
    EXPECT_EQ(TimeToStr(evening, fs).str(), GetParam().text.str());
    EXPECT_EQ(TimeToStr(evening, ReferenceSettings()).str(), (AnsiString(KoreanPM) + " 9:07:05").str());
}

INSTANTIATE_TEST_SUITE_P(
    ClockText, ChangedSettings,
    testing::Values(ChangeRow{"Control", [](TFormatSettings&) {}, AnsiString(KoreanPM) + " 9:07:05"},
                    // Same length, one byte changed.
                    ChangeRow{"FormatByte", [](TFormatSettings& fs) { fs.LongTimeFormat = "AMPM h:mm ss"; },
                              AnsiString(KoreanPM) + " 9:07 05"},
                    ChangeRow{"FormatLength", [](TFormatSettings& fs) { fs.LongTimeFormat = "AMPM hh:mm:ss"; },
                              AnsiString(KoreanPM) + " 09:07:05"},
                    ChangeRow{"PMDesignator", [](TFormatSettings& fs) { fs.TimePMString = "p.m."; }, "p.m. 9:07:05"},
                    // Only the AM text changes: the evening text stays.
                    ChangeRow{"AMDesignatorAlone", [](TFormatSettings& fs) { fs.TimeAMString = "a.m."; },
                              AnsiString(KoreanPM) + " 9:07:05"},
                    ChangeRow{"Separator", [](TFormatSettings& fs) { fs.TimeSeparator = '.'; },
                              AnsiString(KoreanPM) + " 9.07.05"},
                    ChangeRow{"SeparatorEmptied", [](TFormatSettings& fs) { fs.TimeSeparator = '\0'; },
                              AnsiString(KoreanPM) + " 90705"}),
    rows::ByName());

// The evening time in ChangedSettings does not show the AM text, so a morning value is needed to
// see this change.
TEST(ClockText, AMDesignatorChangeShowsBeforeNoon) {
    TFormatSettings fs = ReferenceSettings();
    ASSERT_EQ(TimeToStr(Clock(9, 7, 5), fs).str(), (AnsiString(KoreanAM) + " 9:07:05").str());
    fs.TimeAMString = "a.m.";
    EXPECT_EQ(TimeToStr(Clock(9, 7, 5), fs).str(), "a.m. 9:07:05");
}

TEST(ClockText, OutputBeyond256BytesIsCut) {
    TFormatSettings fs = ReferenceSettings();
    // 250 dashes and the 8 bytes of "09:08:07" make 258, so the last two bytes fall away and
    // "09:08:" remains.
    fs.LongTimeFormat = AnsiString(std::string(250, '-')) + "hh:mm:ss";
    const AnsiString text = TimeToStr(Clock(9, 8, 7), fs);
    EXPECT_EQ(text.str(), std::string(250, '-') + "09:08:");
    // Here the designator alone exceeds the limit: 256 of its 300 bytes are written, and nothing
    // of the blank or the hour.
    fs.TimeAMString = AnsiString(std::string(300, 'a'));
    fs.LongTimeFormat = "AMPM h";
    EXPECT_EQ(TimeToStr(Clock(9, 8, 7), fs).str(), std::string(256, 'a'));
}

}  // namespace
