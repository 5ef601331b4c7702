#include "Countdown.h"

#include "ReadTime.h"
#include "TimeText.h"

#include <cmath>
#include <cstdint>

namespace {

// Whole milliseconds on the clock's time line. Exact while |value| stays
// below 2^53 ms, some 285'000 years: every date the clock can read.
std::int64_t TotalMSecs(TDateTime value) { return std::llround(value * MSecsPerDay); }

}  // namespace

Countdown::Countdown(const Clock& clock, CountdownControls& controls, const TFormatSettings& settings)
    : clock_(clock), controls_(controls), settings_(settings), fields_(controls, settings) {}

// Through the clock text and back: a time of day only, in whole seconds.
TDateTime Countdown::ClockTimeOfDay() const {
    return StrToDateTime(TimeToStr(Now(clock_), settings_), settings_);
}

void Countdown::FormCreate() {
    state_.CurrentTime = ClockTimeOfDay();
    state_.EndTime = ClockTimeOfDay();
    controls_.SetClockText(DateTimeToText(state_.CurrentTime, settings_));
    controls_.SetPickerTime(state_.EndTime);
}

void Countdown::Timer1Timer() {
    state_.CurrentTime = Now(clock_);
    controls_.SetClockText(TimeToStr(state_.CurrentTime, settings_));
    if (state_.Running) {
        state_.RemainingTime = state_.CurrentTime - state_.EndTime;
        ShowRemainingTime();
    }
}

void Countdown::Button1Click() {
    if (controls_.ButtonCaption() == StartCaption)
        Start();
    else
        Stop();
    controls_.SetPickerTime(state_.EndTime);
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
        state_.Running = true;
        controls_.SetButtonCaption(StopCaption);
        state_.EndTime = end;
        state_.RemainingTime = state_.CurrentTime - state_.EndTime;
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
        state_.Running = true;
        controls_.SetButtonCaption(StopCaption);
        state_.RemainingTime = duration;
        state_.EndTime = state_.CurrentTime + state_.RemainingTime;
    }
}

void Countdown::Stop() {
    state_.Running = false;
    controls_.SetButtonCaption(StartCaption);
    state_.EndTime = Now(clock_);
    state_.RemainingTime = state_.CurrentTime - state_.EndTime;
}

// The next time the picker's time of day comes round on CurrentTime's own
// time line; the picker's date never enters. Compared to the millisecond:
// a picked time equal to CurrentTime is the end itself (nothing left), one
// earlier is a day ahead. Before the first tick CurrentTime is a time of
// day only, so its line is day 0 and the same rule holds there.
TDateTime Countdown::NextPickedTime() const {
    const TimeFields picked = TimeOfDay(controls_.PickerTime());
    const std::int64_t pickedMs = MSecOfDay(picked.Hour, picked.Minute, picked.Second, picked.MSec);
    const std::int64_t nowMs = TotalMSecs(state_.CurrentTime);
    std::int64_t day = FloorDiv(nowMs, MSecsPerDay);
    if (day * MSecsPerDay + pickedMs < nowMs) ++day;
    // Formed as the clock forms its values, so the end reads exactly 0 left.
    return static_cast<TDateTime>(day) + static_cast<TDateTime>(pickedMs) / MSecsPerDay;
}

void Countdown::ShowRemainingTime() { fields_.Show(state_.RemainingTime); }
