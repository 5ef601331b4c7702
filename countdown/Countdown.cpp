#include "Countdown.h"

#include "ReadTime.h"
#include "TimeText.h"
#include "Words.h"

#include <algorithm>
#include <vector>

using namespace std::chrono;

namespace {

// The instant of a local time read at that offset.
Instant UtcOf(TDateTime local, int offset) { return UtcAt(WallTimeOf(local), offset); }

// The offset between two readings as a clock value; exactly 0 when they
// agree, so that in a zone without changes the difference of two local
// times is left to the bit as it is.
TDateTime OffsetChange(int from, int to) { return static_cast<TDateTime>(to - from) / 86'400.0; }

}  // namespace

Countdown::Countdown(const Clock& clock, CountdownControls& controls, const TFormatSettings& settings)
    : clock_(clock),
      controls_(controls),
      settings_(settings),
      fields_(controls, settings),
      zoneVersion_(clock.ZoneVersion()) {}

// Through the clock text and back: a time of day only, in whole seconds.
Countdown::Moment Countdown::ClockTimeOfDay() const {
    const LocalTime reading = clock_.Read();
    return {StrToTime(TimeToStr(EncodeLocalTime(reading), settings_), settings_), reading.UtcOffset};
}

void Countdown::FormCreate() {
    const Moment now = ClockTimeOfDay();
    state_.CurrentTime = now.time;
    state_.CurrentOffset = now.offset;
    const Moment end = ClockTimeOfDay();
    state_.EndTime = end.time;
    state_.EndOffset = end.offset;
    controls_.SetClockText(TimeToStr(state_.CurrentTime, settings_));  // a time of day: its clock text
    controls_.SetPickerTime(state_.EndTime);
}

void Countdown::Timer1Timer() {
    const LocalTime reading = clock_.Read();
    state_.CurrentTime = EncodeLocalTime(reading);
    state_.CurrentOffset = reading.UtcOffset;
    controls_.SetClockText(TimeToStr(state_.CurrentTime, settings_));
    if (zoneVersion_ != clock_.ZoneVersion()) FollowZone();
    if (state_.Running) {
        state_.RemainingTime = Remaining();
        ShowRemainingTime();
    }
}

// The zone changed; the clock text is the new zone's already. A typed
// duration, or an end already reached, keeps its instant. A picked end still
// to come becomes the next moment the new zone shows the picked time of day,
// as a press now would take it: the clock has not shown that time since the
// press, so the count reaches 00:00:00 when it does. Either way the end is
// then a local time of the new zone, and the picker shows it so.
void Countdown::FollowZone() {
    zoneVersion_ = clock_.ZoneVersion();
    if (!state_.Running) return;
    const Instant end = UtcOf(state_.EndTime, state_.EndOffset);
    const bool toCome = end > UtcOf(state_.CurrentTime, state_.CurrentOffset);
    const Moment moved = picked_ && toCome ? NextPickedTime(*picked_) : LocalMoment(end);
    state_.EndTime = moved.time;
    state_.EndOffset = moved.offset;
    controls_.SetPickerTime(state_.EndTime);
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
        const TimeFields picked = TimeOfDay(controls_.PickerTime());
        const milliseconds pickedMs{MSecOfDay(picked.Hour, picked.Minute, picked.Second, picked.MSec)};
        const Moment end = NextPickedTime(pickedMs);
        state_.Running = true;
        controls_.SetButtonCaption(StopCaption);
        state_.EndTime = end.time;
        state_.EndOffset = end.offset;
        state_.RemainingTime = Remaining();
        picked_ = pickedMs;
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
        const Moment end = AfterDuration(duration);
        state_.Running = true;
        controls_.SetButtonCaption(StopCaption);
        state_.RemainingTime = duration;
        state_.EndTime = end.time;
        state_.EndOffset = end.offset;
        picked_.reset();
    }
}

void Countdown::Stop() {
    state_.Running = false;
    controls_.SetButtonCaption(StartCaption);
    const LocalTime reading = clock_.Read();
    state_.EndTime = EncodeLocalTime(reading);
    state_.EndOffset = reading.UtcOffset;
    state_.RemainingTime = Remaining();
}

// CurrentTime - EndTime as instants: the local difference, less what the
// zone's offset moved between them.
TDateTime Countdown::Remaining() const {
    return state_.CurrentTime - state_.EndTime + OffsetChange(state_.CurrentOffset, state_.EndOffset);
}

// That much real time after CurrentTime, in local time.
Countdown::Moment Countdown::AfterDuration(TDateTime duration) const {
    const Instant end = UtcOf(state_.CurrentTime, state_.CurrentOffset) + MSecsOf(duration);
    const int offset = clock_.UtcOffsetAt(end);
    return {state_.CurrentTime + duration + OffsetChange(state_.CurrentOffset, offset), offset};
}

// The local time of an instant, in the zone as it is now.
Countdown::Moment Countdown::LocalMoment(Instant t) const {
    const int offset = clock_.UtcOffsetAt(t);
    return {ToDateTime(LocalAt(t, offset)), offset};
}

// The next moment whose local time of day is the picked one; the picker's
// date never enters. Compared to the millisecond: a picked time equal to
// CurrentTime is the end itself (nothing left), one earlier is a day
// ahead. A time of day the zone shows twice comes at its first showing
// still ahead, and one it skips as LocalToUtc takes it. Before the first
// tick CurrentTime is a time of day only, so its line is day 0 and the same
// rule holds there.
Countdown::Moment Countdown::NextPickedTime(milliseconds picked) const {
    const WallTime nowLocal = WallTimeOf(state_.CurrentTime);
    const Instant now = UtcOf(state_.CurrentTime, state_.CurrentOffset);
    const local_days today = floor<days>(nowLocal);
    Instant end = now;
    // Two days ahead always hold one: an offset moves a time by less than a day.
    for (local_days day = today; day <= today + days{2}; day += days{1}) {
        const WallTime local = day + picked;
        std::vector<Instant> instants = InstantsOfLocal(local, clock_);
        if (instants.empty()) instants.push_back(LocalToUtc(local, clock_));
        const auto ahead = std::find_if(instants.begin(), instants.end(), [&](Instant t) { return t >= now; });
        if (ahead != instants.end()) {
            end = *ahead;
            break;
        }
    }
    return LocalMoment(end);
}

void Countdown::ShowRemainingTime() { fields_.Show(state_.RemainingTime); }

// The fields cut the time left to whole seconds: counting down they show
// one fewer a millisecond after the end's millisecond, counting up one more
// at it, and from a second before the end to a second after it they read
// 00:00:00, so the end itself changes nothing.
Instant Countdown::NextChange(Instant now) const {
    const Instant second = floor<seconds>(now) + 1s;
    if (!state_.Running) return second;
    const Instant end = UtcOf(state_.EndTime, state_.EndOffset);
    const milliseconds left = end - now;
    const Instant fields = left >= 1s  ? end - duration_cast<seconds>(left) + 1ms
                           : left > 0ms ? end + 1s
                                        : end + duration_cast<seconds>(-left) + 1s;
    return std::min(second, fields);
}
