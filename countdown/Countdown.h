#pragma once
// The countdown: the state the window's three events share, and the events
// themselves. It sees the window only through CountdownControls, so it runs
// and is tested without one.

#include "Clock.h"
#include "CountdownControls.h"
#include "DateTime.h"
#include "FormatSettings.h"
#include "Instant.h"
#include "RemainingTimeFields.h"

#include <chrono>
#include <optional>

// What the events share; read-only outside the countdown. The times are
// local, as the window shows them; their offsets from UTC make the
// remaining time real time across a change of daylight saving or of zone.
struct CountdownState {
    TDateTime CurrentTime = 0;
    TDateTime EndTime = 0;
    // CurrentTime - EndTime as instants: negative before the end.
    TDateTime RemainingTime = 0;
    bool Running = false;
    int CurrentOffset = 0;  // seconds east of UTC, of CurrentTime and EndTime
    int EndOffset = 0;
};

class Countdown {
public:
    // Keeps all three: the clock and the controls outlive it, and the
    // settings are the application's, rewritten in place on a change of the
    // desktop's locale, so a temporary is refused.
    Countdown(const Clock& clock, CountdownControls& controls, const TFormatSettings& settings);
    Countdown(const Clock&, CountdownControls&, const TFormatSettings&&) = delete;

    void FormCreate();
    void Timer1Timer();
    void Button1Click();

    const CountdownState& State() const { return state_; }
    // TimeText, HourText, MinuteText and SecondText of the last showing.
    const RemainingTimeFields& Fields() const { return fields_; }
    // Returns the first instant after `now` at which what the countdown
    // shows changes, as ticks at every millisecond would show it: the clock
    // text's next second and, while it runs, the fields' next one. In
    // (now, now + 1 s].
    Instant NextChange(Instant now) const;

private:
    // A local time with its offset, as the state keeps CurrentTime and EndTime.
    struct Moment {
        TDateTime time;
        int offset;
    };
    Moment ClockTimeOfDay() const;
    Moment LocalMoment(Instant t) const;
    Moment NextPickedTime(std::chrono::milliseconds picked) const;
    Moment AfterDuration(TDateTime duration) const;
    TDateTime Remaining() const;
    void FollowZone();
    void Start();
    void Stop();
    void ShowRemainingTime();

    const Clock& clock_;
    CountdownControls& controls_;
    const TFormatSettings& settings_;
    CountdownState state_;
    RemainingTimeFields fields_;
    // The picker's time of day when the end was picked, [0, 86'399'999]
    // ms; none for a typed duration.
    std::optional<std::chrono::milliseconds> picked_;
    unsigned zoneVersion_;  // of the clock, as the times were taken
};
