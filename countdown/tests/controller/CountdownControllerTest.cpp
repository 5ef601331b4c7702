// The three events: start from a duration or from the picker, the ticks,
// the stop, and what a failure leaves behind.

#include "CountdownFixture.h"
#include "NamedRows.h"

namespace countdown_test {
namespace {

using rows::PrintTo;

TEST_F(CountdownTest, FormCreateKeepsATimeOfDayInWholeSecondsOnly) {
    clock.Set(At(14, 0, 0, 750));
    countdown.FormCreate();

    EXPECT_DOUBLE_EQ(countdown.State().CurrentTime, Hms(14, 0, 0));  // no date, no milliseconds
    EXPECT_DOUBLE_EQ(countdown.State().EndTime, Hms(14, 0, 0));
    EXPECT_EQ(controls.clockText, AnsiString(KoreanPM) + " 2:00:00");
    EXPECT_NEAR(controls.picker, 38405 + Hms(14, 0, 0), 1e-9);
    EXPECT_FALSE(countdown.State().Running);
    EXPECT_TRUE(controls.fieldWrites.empty());
}

TEST_F(CountdownTest, DurationCountsDownToTheEndThenUp) {
    Open();
    StartWith("01", "30", "00");

    EXPECT_EQ(controls.caption, StopCaption);
    EXPECT_TRUE(countdown.State().Running);
    EXPECT_EQ(controls.Shown(), "01,30,00");
    EXPECT_DOUBLE_EQ(countdown.State().RemainingTime, 0.0625);  // the duration itself, positive
    EXPECT_DOUBLE_EQ(countdown.State().EndTime, Today + Hms(15, 30, 0));
    EXPECT_NEAR(controls.picker, 38405 + Hms(15, 30, 0), 1e-9);

    const struct {
        std::int64_t since;  // ms after the press
        const char* shown;
    } checkpoints[] = {
        {10, "01,29,59"},          {1'000, "01,29,59"},       {1'010, "01,29,58"},
        {1'800'000, "01,00,00"},   {5'399'000, "00,00,01"},   {5'400'000, "00,00,00"},
        {5'401'000, "00,00,01"},   {5'460'000, "00,01,00"},
    };
    std::int64_t at = 0;
    for (const auto& c : checkpoints) {
        SCOPED_TRACE(c.since);
        TickAfter(c.since - at);
        at = c.since;
        EXPECT_EQ(controls.Shown(), c.shown);
    }
    EXPECT_TRUE(countdown.State().Running);  // nothing happens at the end
}

TEST_F(CountdownTest, ZeroesShowForNearlyTwoSecondsAroundTheEnd) {
    Open();
    StartWith("01", "30", "00");  // ends at 15:30:00.000
    clock.Set(At(15, 29, 58));

    std::int64_t first = -1, last = -1, zeroTicks = 0;
    for (std::int64_t ms = 0; ms <= 4'000; ++ms) {
        countdown.Timer1Timer();
        if (controls.Shown() == "00,00,00") {
            if (first < 0) first = ms;
            last = ms;
            ++zeroTicks;
        }
        clock.Advance(1);
    }
    EXPECT_EQ(first, 1'001);  // 15:29:59.001, 0.999 s before the end
    EXPECT_EQ(last, 2'999);   // 15:30:00.999, 0.999 s after it
    EXPECT_EQ(zeroTicks, last - first + 1);
}

TEST_F(CountdownTest, StopShowsZeroesAndThePickerAtThePress) {
    Open();
    StartWith("01", "30", "00");
    TickAfter(20 * 60'000);
    clock.Advance(5);  // the press comes between two ticks
    countdown.Button1Click();

    EXPECT_EQ(controls.caption, StartCaption);
    EXPECT_FALSE(countdown.State().Running);
    EXPECT_EQ(controls.Shown(), "00,00,00");
    EXPECT_DOUBLE_EQ(countdown.State().EndTime, Today + Hms(14, 20, 0, 5));
    EXPECT_NEAR(countdown.State().RemainingTime * MSecsPerDay, -5.0, 1e-3);
    EXPECT_NEAR(controls.picker, 38405 + Hms(14, 20, 0, 5), 1e-9);

    const auto writes = controls.fieldWrites.size();
    const int clockWrites = controls.clockWrites;
    TickAfter(1'000);
    TickAfter(1'000);
    EXPECT_EQ(controls.clockWrites, clockWrites + 2);  // Edit1 goes on
    EXPECT_EQ(controls.fieldWrites.size(), writes);    // the fields stay
}

// Regression: the picker's own date (day 38405) used to enter EndTime, so the
// fields showed the time since the picked time and counted up.
TEST_F(CountdownTest, SecondStartRightAfterStopCountsADayLessTheSecondsSince) {
    Open();
    StartWith("00", "10", "00");
    TickAfter(20 * 60'000);
    clock.Advance(5);
    countdown.Button1Click();  // stop at 14:20:00.005; fields 00,00,00
    TickAfter(2'995);
    countdown.Button1Click();  // start again at 14:20:03.000, from the picker

    EXPECT_TRUE(countdown.State().Running);
    EXPECT_EQ(controls.Shown(), "23,59,57");
    EXPECT_NEAR(countdown.State().EndTime, Today + 1 + Hms(14, 20, 0, 5), 1e-9);
    EXPECT_EQ(std::floor(controls.picker), 38405);
    TickAfter(1'000);
    EXPECT_EQ(controls.Shown(), "23,59,56");
}

struct PickerCase {
    const char* name;
    LocalTime now;
    bool beforeFirstTick;  // only FormCreate has run: CurrentTime has no date
    TDateTime picked;      // the time of day in the picker
    const char* shown;
    int daysAhead;  // whole days of EndTime beyond those of CurrentTime
};

class PickerStartTest : public CountdownTest, public ::testing::WithParamInterface<PickerCase> {};

// Regression: EndTime is the next time the picked time of day comes round on
// CurrentTime's time line, so the fields count down to 00:00:00 at it.
TEST_P(PickerStartTest, EndsAtTheNextOccurrenceOfThePickedTime) {
    const PickerCase& c = GetParam();
    clock.Set(c.now);
    if (c.beforeFirstTick)
        countdown.FormCreate();
    else
        Open();
    controls.picker = 38405 + c.picked;  // the user sets the picker
    StartWith("00", "00", "00");

    EXPECT_EQ(controls.Shown(), c.shown);
    EXPECT_EQ(std::floor(countdown.State().EndTime), std::floor(countdown.State().CurrentTime) + c.daysAhead);
    EXPECT_NEAR(countdown.State().EndTime - std::floor(countdown.State().EndTime), c.picked, 1e-9);
    EXPECT_EQ(countdown.State().RemainingTime, countdown.State().CurrentTime - countdown.State().EndTime);
    EXPECT_EQ(std::floor(controls.picker), 38405);  // its date never changes

    if (c.beforeFirstTick) return;
    TickAfter(std::llround((countdown.State().EndTime - countdown.State().CurrentTime) * MSecsPerDay));
    EXPECT_EQ(controls.Shown(), "00,00,00");
    EXPECT_NEAR(countdown.State().RemainingTime * MSecsPerDay, 0.0, 1e-3);
    TickAfter(1'000);
    EXPECT_EQ(controls.Shown(), "00,00,01");
}

INSTANTIATE_TEST_SUITE_P(
    PickedTimes, PickerStartTest,
    ::testing::Values(
        PickerCase{"Control_LaterToday", At(14, 0, 0), false, Hms(15, 30, 0), "01,30,00", 0},
        PickerCase{"EarlierToday_IsTomorrow", At(14, 0, 0), false, Hms(9, 58, 14), "19,58,14", 1},
        // Equal to the millisecond: the end is now, not a day away.
        PickerCase{"SameMillisecond_IsTheEndItself", At(14, 0, 0, 250), false, Hms(14, 0, 0, 250),
                   "00,00,00", 0},
        PickerCase{"OneMillisecondEarlier_IsADayAhead", At(14, 0, 0, 250), false,
                   Hms(14, 0, 0, 249), "23,59,59", 1},
        PickerCase{"Midnight_IsTomorrow", At(23, 59, 30), false, Hms(0, 0, 0), "00,00,30", 1},
        PickerCase{"BeforeFirstTick_LaterIsOnDayZero", At(9, 0, 0, 400), true, Hms(10, 0, 0),
                   "01,00,00", 0},
        PickerCase{"BeforeFirstTick_EarlierIsOnDayOne", At(9, 0, 0, 400), true, Hms(8, 0, 0),
                   "23,00,00", 1},
        // FormCreate's time is cut to the second: 09:00:00, the end itself.
        PickerCase{"BeforeFirstTick_SameSecondIsTheEnd", At(9, 0, 0, 400), true, Hms(9, 0, 0),
                   "00,00,00", 0}),
    rows::ByName());

TEST_F(CountdownTest, PressBeforeTheFirstTickTakesFormCreateTimeOfDay) {
    clock.Set(At(9, 0, 0, 400));
    countdown.FormCreate();
    StartWith("00", "10", "00");

    EXPECT_DOUBLE_EQ(countdown.State().CurrentTime, Hms(9, 0, 0));
    EXPECT_DOUBLE_EQ(countdown.State().EndTime, Hms(9, 10, 0));
    EXPECT_EQ(controls.Shown(), "00,10,00");
    EXPECT_NEAR(controls.picker, 38405 + Hms(9, 10, 0), 1e-9);
}

TEST_F(CountdownTest, SingleFiveInMinutesReadsAsFiveMinutes) {
    Open();
    StartWith("00", "5 ", "00");  // MaskEdit2 showing 5_ reads "5 "

    EXPECT_DOUBLE_EQ(countdown.State().RemainingTime, Hms(0, 5, 0));
    EXPECT_EQ(controls.Shown(), "00,05,00");
    TickAfter(1'000);
    EXPECT_EQ(controls.Shown(), "00,04,59");
}

struct RejectCase {
    const char* name;
    const char *hours, *minutes, *seconds;
    const char* message;
};

class RejectedDurationTest : public CountdownTest, public ::testing::WithParamInterface<RejectCase> {};

// Regression: a rejected duration used to switch to 종료 first, leaving a
// countdown running against the old end while the error was shown.
TEST_P(RejectedDurationTest, LeavesTheCountdownStoppedAndUnchanged) {
    const RejectCase& c = GetParam();
    Open();
    StartWith("00", "10", "00");
    TickAfter(2'000);
    countdown.Button1Click();  // a stop leaves an end and a remaining time behind
    TickAfter(1'000);

    controls.Type(c.hours, c.minutes, c.seconds);
    const TDateTime endTime = countdown.State().EndTime, remaining = countdown.State().RemainingTime;
    const TDateTime picker = controls.picker;
    const int captionWrites = controls.captionWrites, pickerWrites = controls.pickerWrites;
    const auto fieldWrites = controls.fieldWrites.size();

    try {
        countdown.Button1Click();
        ADD_FAILURE() << "the duration was accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message().str(), c.message);
    }
    EXPECT_EQ(controls.caption, StartCaption);
    EXPECT_EQ(controls.captionWrites, captionWrites);
    EXPECT_FALSE(countdown.State().Running);
    EXPECT_EQ(countdown.State().EndTime, endTime);
    EXPECT_EQ(countdown.State().RemainingTime, remaining);
    EXPECT_EQ(controls.picker, picker);
    EXPECT_EQ(controls.pickerWrites, pickerWrites);
    EXPECT_EQ(controls.fieldWrites.size(), fieldWrites);
    TickAfter(1'000);
    EXPECT_EQ(controls.fieldWrites.size(), fieldWrites);  // still stopped

    StartWith("00", "10", "00");  // the next press tries again
    EXPECT_TRUE(countdown.State().Running);
    EXPECT_EQ(controls.Shown(), "00,10,00");
}

INSTANTIATE_TEST_SUITE_P(
    Durations, RejectedDurationTest,
    ::testing::Values(
        RejectCase{"EmptyHours", "", "00", "00", "':00:00' is not a valid time"},
        RejectCase{"Hour24", "24", "00", "00", "'24:00:00' is not a valid time"},
        RejectCase{"LettersInHours", "ab", "00", "00", "'ab:00:00' is not a valid time"},
        RejectCase{"HangulInHours", "\xBD\xC3", "00", "00", "'\xBD\xC3:00:00' is not a valid time"},
        RejectCase{"ClearedMinutesReadAsTwoBlanks", "00", "  ", "00",
                   "'00:  :00' is not a valid time"},
        RejectCase{"Seconds60", "00", "00", "60", "'00:00:60' is not a valid time"}),
    rows::ByName());

// With the reference layout the cut cannot fail, so a control refusing a
// write stands for any failure inside the display.
TEST_F(CountdownTest, FailureInsideTheDisplaySkipsTheRestOfThatTickOnly) {
    Open();
    StartWith("01", "30", "00");
    TickAfter(1'000);
    ASSERT_EQ(controls.Shown(), "01,29,59");

    controls.refuseOnce = CountdownControls::Minutes;
    const auto writes = controls.fieldWrites.size();
    clock.Advance(1'000);
    EXPECT_THROW(countdown.Timer1Timer(), Exception);
    EXPECT_EQ(controls.clockText, AnsiString(KoreanPM) + " 2:00:02");  // written before
    EXPECT_NEAR(countdown.State().RemainingTime, -Hms(1, 29, 58), 1e-9);
    ASSERT_EQ(controls.fieldWrites.size(), writes + 1);
    EXPECT_EQ(controls.fieldWrites.back(), CountdownControls::Hours);
    EXPECT_EQ(controls.fields[CountdownControls::Seconds].str(), "59");  // kept

    TickAfter(1'000);
    EXPECT_TRUE(countdown.State().Running);
    EXPECT_EQ(controls.Shown(), "01,29,57");
}

TEST_F(CountdownTest, ClockFieldOutOfRangeFailsThatTickOnly) {
    Open();
    StartWith("01", "30", "00");
    TickAfter(1'000);
    const TDateTime current = countdown.State().CurrentTime;
    const int clockWrites = controls.clockWrites;
    const auto writes = controls.fieldWrites.size();

    clock.SetRaw({Year, Month, Day, 24, 0, 0, 0});
    try {
        countdown.Timer1Timer();
        ADD_FAILURE() << "the clock was read";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message().str(), "Invalid argument to time encode");
    }
    EXPECT_EQ(countdown.State().CurrentTime, current);
    EXPECT_EQ(controls.clockWrites, clockWrites);
    EXPECT_EQ(controls.fieldWrites.size(), writes);

    clock.Set(At(14, 0, 3));
    countdown.Timer1Timer();
    EXPECT_EQ(controls.Shown(), "01,29,57");
}

}  // namespace
}  // namespace countdown_test
