// The clock and the locale at their worst while a countdown runs: the
// display follows the rules, and nothing fails.

#include "CountdownFixture.h"
#include "NamedRows.h"

#include <cstdio>
#include <type_traits>

namespace countdown_test {
namespace {

using rows::PrintTo;

struct JumpCase {
    const char* name;
    std::int64_t jump;  // ms the wall clock moves at once
    const char* shown;
    const char* aSecondLater;
};

class WallClockJumpTest : public CountdownTest, public ::testing::WithParamInterface<JumpCase> {};

// The end stays where it was on the wall-clock line: a jump changes the time
// left by the jump, and whole days never show.
TEST_P(WallClockJumpTest, FieldsFollowTheClock) {
    const JumpCase& c = GetParam();
    Open();
    StartWith("01", "30", "00");  // 14:00:00 to 15:30:00
    TickAfter(10 * 60'000);
    ASSERT_EQ(controls.Shown(), "01,20,00");

    ASSERT_NO_THROW(TickAfter(c.jump));
    EXPECT_EQ(controls.Shown(), c.shown);
    ASSERT_NO_THROW(TickAfter(1'000));
    EXPECT_EQ(controls.Shown(), c.aSecondLater);
    EXPECT_TRUE(countdown.State().Running);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, WallClockJumpTest,
    ::testing::Values(JumpCase{"Control_NoJump", 0, "01,20,00", "01,19,59"},
                      JumpCase{"ForwardAnHour", 3'600'000, "00,20,00", "00,19,59"},
                      JumpCase{"BackAnHour", -3'600'000, "02,20,00", "02,19,59"},
                      JumpCase{"ForwardPastTheEnd_CountsUp", 2 * 3'600'000, "00,40,00", "00,40,01"},
                      JumpCase{"ForwardADay_CountsUp", MSecsPerDay, "22,40,00", "22,40,01"},
                      JumpCase{"BackADay_DayDropped", -MSecsPerDay, "01,20,00", "01,19,59"}),
    rows::ByName());

TEST_F(CountdownTest, MidnightPassesDuringADuration) {
    clock.Set(At(23, 59, 50));
    Open();
    StartWith("00", "00", "20");

    for (int i = 1; i <= 25; ++i) {  // midnight at 10 s, the end at 20 s
        TickAfter(1'000);
        char expected[16];
        std::snprintf(expected, sizeof expected, "00,00,%02d", i <= 20 ? 20 - i : i - 20);
        EXPECT_EQ(controls.Shown(), expected) << i << " s after the start";
        if (i == 10) {
            EXPECT_EQ(controls.clockText, AnsiString(KoreanAM) + " 12:00:00");
        }
    }
}

TEST_F(CountdownTest, MidnightPassesDuringAPickedEnd) {
    clock.Set(At(23, 50, 0));
    Open();
    controls.picker = 38405 + Hms(0, 10, 0);
    StartWith("00", "00", "00");
    EXPECT_EQ(controls.Shown(), "00,20,00");

    TickAfter(10 * 60'000);  // midnight
    EXPECT_EQ(controls.Shown(), "00,10,00");
    TickAfter(10 * 60'000);
    EXPECT_EQ(controls.Shown(), "00,00,00");
    TickAfter(1'000);
    EXPECT_EQ(controls.Shown(), "00,00,01");
}

// The countdown and its fields keep a reference to the settings, which a
// re-read of the desktop's locale rewrites in place: a temporary would
// dangle, so it does not compile.
static_assert(!std::is_constructible_v<Countdown, const Clock&, CountdownControls&, TFormatSettings&&>);
static_assert(std::is_constructible_v<Countdown, const Clock&, CountdownControls&, const TFormatSettings&>);
static_assert(!std::is_constructible_v<RemainingTimeFields, CountdownControls&, TFormatSettings&&>);

// The settings object changes under the running countdown, as a re-read of
// the desktop's locale does; each tick shows the clock in the new layout and
// the same fields.
TEST_F(CountdownTest, LocaleChangeDuringACountdown) {
    Open();
    StartWith("01", "30", "00");
    TickAfter(10 * 60'000);

    TFormatSettings twentyFour = ReferenceSettings();
    twentyFour.LongTimeFormat = "hh:mm:ss";
    TFormatSettings utf8 = ReferenceSettings();
    utf8.TimeAMString = "\xEC\x98\xA4\xEC\xA0\x84";  // 오전 in UTF-8
    utf8.TimePMString = "\xEC\x98\xA4\xED\x9B\x84";  // 오후 in UTF-8

    const struct {
        const char* name;
        TFormatSettings layout;
        AnsiString clockText;
        const char* shown;
    } steps[] = {
        {"fallback", TFormatSettings{}, "2:10:01 pm", "01,19,59"},
        {"24-hour", twentyFour, "14:10:02", "01,19,58"},
        {"UTF-8 designators", utf8, AnsiString("\xEC\x98\xA4\xED\x9B\x84 2:10:03"), "01,19,57"},
        {"reference again", ReferenceSettings(), AnsiString(KoreanPM) + " 2:10:04", "01,19,56"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        settings = s.layout;
        ASSERT_NO_THROW(TickAfter(1'000));
        EXPECT_EQ(controls.clockText, s.clockText);
        EXPECT_EQ(controls.Shown(), s.shown);
    }

    settings = twentyFour;
    ASSERT_NO_THROW(countdown.Button1Click());  // the stop shows in the new layout too
    EXPECT_EQ(controls.Shown(), "00,00,00");
}

// Regression: the duration is joined with ":", so a locale whose clock
// separates by "." (as Finnish does) refused every typed duration.
TEST_F(CountdownTest, DurationStartsUnderALocaleWithAnotherSeparator) {
    settings.TimeSeparator = '.';
    settings.LongTimeFormat = "h:mm:ss";
    Open();
    ASSERT_NO_THROW(StartWith("01", "30", "00"));
    EXPECT_EQ(controls.caption, StopCaption);
    EXPECT_EQ(controls.Shown(), "01,30,00");
    TickAfter(1'000);
    EXPECT_EQ(controls.Shown(), "01,29,59");
}

// Regression: under fi_FI and sv_FI the time separator "." is also the
// date's, so FormCreate read its clock text "10.05.20" as the date
// 2020-05-10: the picker showed 0.00.00 and a start counted to midnight.
TEST_F(CountdownTest, FormCreateReadsItsClockTextAsATimeWhateverTheDateLooksLike) {
    settings.TimeSeparator = '.';
    settings.LongTimeFormat = "h:mm:ss";
    clock.Set(At(10, 5, 20, 500));
    countdown.FormCreate();

    EXPECT_DOUBLE_EQ(countdown.State().CurrentTime, Hms(10, 5, 20));
    EXPECT_DOUBLE_EQ(countdown.State().EndTime, Hms(10, 5, 20));
    EXPECT_EQ(controls.clockText, "10.05.20");
    EXPECT_NEAR(controls.picker, 38405 + Hms(10, 5, 20), 1e-9);
    countdown.Timer1Timer();
    controls.picker = 38405 + Hms(10, 6, 0);
    StartWith("00", "00", "00");
    EXPECT_EQ(controls.Shown(), "00,00,39");  // 39.5 s to 10:06:00
}

}  // namespace
}  // namespace countdown_test
