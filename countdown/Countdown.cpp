#include "Countdown.h"

#include "ClockText.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// The Korean AM designator, compared as bytes whatever the locale says.
constexpr std::string_view KoreanAM = "\xBF\xC0\xC0\xFC";  // 오전

// The layout the byte positions of the clock text are made for: a 4-byte
// designator before the hour, a blank, no leading zero, ":" between fields,
// and AM and PM told apart by the AM designator's bytes.
bool IsReferenceLayout(const TFormatSettings& fs) {
    return fs.LongTimeFormat.view() == "AMPM h:mm:ss" && fs.TimeSeparator == ':' &&
           fs.TimeAMString.view() == KoreanAM && fs.TimePMString.Length() == 4 &&
           fs.TimePMString.view() != KoreanAM;
}

AnsiString TwoDigits(int value) {  // value in [0, 99]
    const char digits[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    return AnsiString(std::string_view(digits, 2));
}

// Whole milliseconds on the clock's time line. Exact while |value| stays
// below 2^53 ms, some 285'000 years: every date the clock can read.
std::int64_t TotalMSecs(TDateTime value) { return std::llround(value * MSecsPerDay); }

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

Countdown::Countdown(const Clock& clock, CountdownControls& controls,
                     const TFormatSettings& settings)
    : clock_(clock), controls_(controls), settings_(settings) {}

// Through the clock text and back: a time of day only, in whole seconds.
TDateTime Countdown::ClockTimeOfDay() const {
    return StrToDateTime(TimeToStr(Now(clock_), settings_), settings_);
}

void Countdown::FormCreate() {
    CurrentTime = ClockTimeOfDay();
    EndTime = ClockTimeOfDay();
    controls_.SetClockText(DateTimeToText(CurrentTime, settings_));
    controls_.SetPickerTime(EndTime);
}

void Countdown::Timer1Timer() {
    CurrentTime = Now(clock_);
    controls_.SetClockText(TimeToStr(CurrentTime, settings_));
    if (Running) {
        RemainingTime = CurrentTime - EndTime;
        ShowRemainingTime();
    }
}

void Countdown::Button1Click() {
    if (controls_.ButtonCaption() == StartCaption)
        Start();
    else
        Stop();
    controls_.SetPickerTime(EndTime);
    ShowRemainingTime();
}

// Everything that can fail is read before anything changes, so a rejected
// duration leaves the countdown stopped as it was.
void Countdown::Start() {
    const bool fromPicker = controls_.FieldText(CountdownControls::Hours) == "00" &&
                            controls_.FieldText(CountdownControls::Minutes) == "00" &&
                            controls_.FieldText(CountdownControls::Seconds) == "00";
    if (fromPicker) {
        const TDateTime end = NextPickedTime();
        Running = true;
        controls_.SetButtonCaption(StopCaption);
        EndTime = end;
        RemainingTime = CurrentTime - EndTime;
    } else {
        // The fields are joined with ":" whatever the locale, so they are
        // read with ":" too: a locale separating by "." would refuse every
        // duration otherwise.
        TFormatSettings joined = settings_;
        joined.TimeSeparator = ':';
        const TDateTime duration = StrToTime(controls_.FieldText(CountdownControls::Hours) + ":" +
                                                 controls_.FieldText(CountdownControls::Minutes) + ":" +
                                                 controls_.FieldText(CountdownControls::Seconds),
                                             joined);
        Running = true;
        controls_.SetButtonCaption(StopCaption);
        RemainingTime = duration;
        EndTime = CurrentTime + RemainingTime;
    }
}

void Countdown::Stop() {
    Running = false;
    controls_.SetButtonCaption(StartCaption);
    EndTime = Now(clock_);
    RemainingTime = CurrentTime - EndTime;
}

// The next time the picker's time of day comes round on CurrentTime's own
// time line; the picker's date never enters. Compared to the millisecond:
// a picked time equal to CurrentTime is the end itself (nothing left), one
// earlier is a day ahead. Before the first tick CurrentTime is a time of
// day only, so its line is day 0 and the same rule holds there.
TDateTime Countdown::NextPickedTime() const {
    const TimeFields picked = TimeOfDay(controls_.PickerTime());
    const std::int64_t pickedMs = MSecOfDay(picked.Hour, picked.Minute, picked.Second, picked.MSec);
    const std::int64_t nowMs = TotalMSecs(CurrentTime);
    std::int64_t day = FloorDiv(nowMs, MSecsPerDay);
    if (day * MSecsPerDay + pickedMs < nowMs) ++day;
    // Formed as the clock forms its values, so the end reads exactly 0 left.
    return static_cast<TDateTime>(day) + static_cast<TDateTime>(pickedMs) / MSecsPerDay;
}

void Countdown::ShowRemainingTime() {
    TimeText = TimeToStr(RemainingTime, settings_);
    if (!IsReferenceLayout(settings_)) {
        ShowTimeOfDayFields();
        return;
    }
    const int k = TimeText.Length() == 13 ? 0 : -1;
    HourText = TimeText.SubString(1, 7 + k);
    MinuteText = TimeText.SubString(9 + k, 2);
    SecondText = TimeText.SubString(12 + k, 2);
    if (HourText.SubString(6, 2) == "12")
        HourText = HourText.SubString(1, 5) + "00";
    if (HourText.SubString(1, 4).view() == KoreanAM)
        HourText = HourText.SubString(6 + k, 2);
    else
        HourText = IntToStr(StrToInt(HourText.SubString(6 + k, 2)) + 12);
    HourText = Trim(HourText);
    MinuteText = Trim(MinuteText);
    SecondText = Trim(SecondText);
    if (HourText.Length() < 2) HourText = "0" + HourText;
    if (MinuteText.Length() < 2) MinuteText = "0" + MinuteText;
    if (SecondText.Length() < 2) SecondText = "0" + SecondText;
    WriteFields();
}

// Any other layout: the byte positions would not meet the fields, so they
// come from the time of day itself, as the clock text would show it on a
// 24-hour clock.
void Countdown::ShowTimeOfDayFields() {
    const TimeFields t = TimeOfDay(RemainingTime);
    HourText = TwoDigits(t.Hour);
    MinuteText = TwoDigits(t.Minute);
    SecondText = TwoDigits(t.Second);
    WriteFields();
}

void Countdown::WriteFields() {
    controls_.SetFieldText(CountdownControls::Hours, HourText);
    controls_.SetFieldText(CountdownControls::Minutes, MinuteText);
    controls_.SetFieldText(CountdownControls::Seconds, SecondText);
}
