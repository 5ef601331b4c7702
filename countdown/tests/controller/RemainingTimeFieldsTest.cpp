// The three fields made of the remaining time, in the reference layout and
// in every other.

#include "CountdownFixture.h"
#include "NamedRows.h"

namespace countdown_test {
namespace {

using rows::PrintTo;

struct FieldsCase {
    const char* name;
    TDateTime remaining;
    const char* shown;  // MaskEdit1, 2, 3
};

class ReferenceFieldsTest : public CountdownTest, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(ReferenceFieldsTest, CutsTheClockTextIntoTwoDigitFields) {
    const FieldsCase& c = GetParam();
    ShowRemaining(c.remaining);

    EXPECT_EQ(controls.Shown(), c.shown);
    EXPECT_EQ(fields.TimeText(), TimeToStr(c.remaining, settings));
    EXPECT_EQ(fields.HourText().str() + "," + fields.MinuteText().str() + "," + fields.SecondText().str(),
              c.shown);
    EXPECT_EQ(controls.fieldWrites, (std::vector<CountdownControls::Field>{
                                        CountdownControls::Hours, CountdownControls::Minutes,
                                        CountdownControls::Seconds}));
}

INSTANTIATE_TEST_SUITE_P(
    HourBands, ReferenceFieldsTest,
    ::testing::Values(
        FieldsCase{"Control_ZeroIsMidnight", 0.0, "00,00,00"},
        // 오전 12:mm:ss: the twelve becomes 00 before the AM cut.
        FieldsCase{"Band00_LastSecond", Hms(0, 59, 59), "00,59,59"},
        FieldsCase{"Band01to09_First", Hms(1, 0, 0), "01,00,00"},
        // One-digit hour: a blank and the digit, then padded with "0".
        FieldsCase{"Band01to09_Last", Hms(9, 58, 14), "09,58,14"},
        FieldsCase{"Band10to11_First", Hms(10, 0, 0), "10,00,00"},
        FieldsCase{"Band10to11_Last", Hms(11, 59, 59), "11,59,59"},
        // 오후 12: 00 plus twelve.
        FieldsCase{"Band12_FiveMinutes", Hms(12, 5, 0), "12,05,00"},
        FieldsCase{"Band12_LastSecond", Hms(12, 59, 59), "12,59,59"},
        FieldsCase{"Band13to21_First", Hms(13, 0, 0), "13,00,00"},
        // 오후 9: the blank before the 9 is read by StrToInt.
        FieldsCase{"Band13to21_OneDigitPmHour", Hms(21, 0, 0), "21,00,00"},
        FieldsCase{"Band13to21_Last", Hms(21, 59, 59), "21,59,59"},
        FieldsCase{"Band22to23_First", Hms(22, 0, 0), "22,00,00"},
        FieldsCase{"Band22to23_LastMillisecondCut", Hms(23, 59, 59, 999), "23,59,59"},
        FieldsCase{"Negative_ShowsMagnitude", -Hms(1, 30, 0), "01,30,00"},
        FieldsCase{"Negative_PmMagnitude", -Hms(13, 0, 0, 500), "13,00,00"},
        FieldsCase{"Negative_JustUnderASecond", -Hms(0, 0, 0, 999), "00,00,00"},
        FieldsCase{"Positive_JustUnderASecond", Hms(0, 0, 0, 999), "00,00,00"},
        FieldsCase{"WholeDays_Dropped", 1.0 + Hms(2, 0, 0), "02,00,00"},
        FieldsCase{"WholeDays_Only", 3.0, "00,00,00"},
        FieldsCase{"WholeDays_DroppedWhenNegative", -(2.0 + Hms(0, 0, 5)), "00,00,05"}),
    rows::ByName());

// Layouts whose clock text the byte positions do not fit, and one reference
// row that does.
struct LayoutCase {
    const char* name;
    TFormatSettings settings;
};

TFormatSettings Layout(const char* format, char separator, const char* am, const char* pm) {
    TFormatSettings s = ReferenceSettings();
    s.LongTimeFormat = format;
    s.TimeSeparator = separator;
    s.TimeAMString = am;
    s.TimePMString = pm;
    return s;
}

class AnyLayoutFieldsTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AnyLayoutFieldsTest, ShowsTheTwentyFourHourTimeOfDayWithoutError) {
    const TFormatSettings& layout = GetParam().settings;
    FakeControls controls;
    RemainingTimeFields fields(controls, layout);

    const struct {
        TDateTime remaining;
        const char* shown;
    } times[] = {
        {0.0, "00,00,00"},
        {Hms(9, 58, 14), "09,58,14"},
        {Hms(12, 5, 0), "12,05,00"},
        {Hms(21, 7, 5), "21,07,05"},
        {Hms(23, 59, 59, 999), "23,59,59"},
        {-Hms(1, 30, 0), "01,30,00"},
        {-Hms(0, 0, 0, 999), "00,00,00"},
        {1.0 + Hms(2, 0, 0), "02,00,00"},
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.shown);
        ASSERT_NO_THROW(fields.Show(t.remaining));
        EXPECT_EQ(controls.Shown(), t.shown);
        EXPECT_EQ(fields.HourText().str() + "," + fields.MinuteText().str() + "," + fields.SecondText().str(),
                  t.shown);
        // TimeText stays the clock text, whatever the layout.
        EXPECT_EQ(fields.TimeText(), TimeToStr(t.remaining, layout));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AnyLayoutFieldsTest,
    ::testing::Values(
        LayoutCase{"Control_Reference", ReferenceSettings()},
        LayoutCase{"Reference_OtherFourBytePm", Layout("AMPM h:mm:ss", ':', KoreanAM, "ABCD")},
        // The settings a machine gets when every locale query fails.
        LayoutCase{"Fallback_DesignatorAfter", TFormatSettings{}},
        LayoutCase{"TwentyFourHourLeadingZero", Layout("hh:mm:ss", ':', KoreanAM, KoreanPM)},
        LayoutCase{"TwentyFourHourNoLeadingZero", Layout("h:mm:ss", '.', "", "")},
        LayoutCase{"DotSeparator", Layout("AMPM h:mm:ss", '.', KoreanAM, KoreanPM)},
        LayoutCase{"LeadingZeroHour", Layout("AMPM hh:mm:ss", ':', KoreanAM, KoreanPM)},
        // 6-byte designators shift every position by two.
        LayoutCase{"Utf8Designators", Layout("AMPM h:mm:ss", ':', "\xEC\x98\xA4\xEC\xA0\x84",
                                             "\xEC\x98\xA4\xED\x9B\x84")},
        // The cut would take every hour for PM: 09 would show as 21.
        LayoutCase{"FourByteAmOtherThanKorean", Layout("AMPM h:mm:ss", ':', "AM..", "PM..")},
        // The cut would take every hour for AM: 21 would show as 09.
        LayoutCase{"PmSameAsAm", Layout("AMPM h:mm:ss", ':', KoreanAM, KoreanAM)},
        // The text starts with the blank; the cut would make StrToInt fail.
        LayoutCase{"EmptyDesignators", Layout("AMPM h:mm:ss", ':', "", "")},
        LayoutCase{"LongDesignators", Layout("AMPM h:mm:ss", ':', "vormittags", "nachmittags")}),
    rows::ByName());

}  // namespace
}  // namespace countdown_test
