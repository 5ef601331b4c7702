#pragma once
// TTimer is the design's timer component. It runs OnTimer at the points of
// a grid of Interval milliseconds on the wall clock, counted from 1970,
// while Interval is non-zero, Enabled is true and OnTimer is bound; a
// change of any of the three rearms it. A tick never comes before its
// point, so a clock that shows seconds shows each new one within a tick of
// it. Late ticks merge; they never queue.
//
// By default the timer ticks at every point. An owner that knows when what
// it shows changes next tells it with SetNextChange(), and the timer then
// sleeps until the first point at or after that instant. A step of the
// clock (the clock set, or a resume from suspend) ticks at once, even one
// that came just before the timer was rearmed.

#include "Alarm.h"
#include "Classes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TTimer : public TComponent {
public:
    // Runs on SystemAlarm().
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    unsigned Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetInterval(unsigned msecs);
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);

    // Returns the first instant after `point` at which the owner shows
    // something new, on the timer's clock. `point` is the point of the last
    // tick, the one that what the owner shows stands for.
    using NextChange = std::function<Instant(Instant point)>;
    void SetNextChange(NextChange next);
    // Arms the timer again for the owner's next change, which may have
    // moved; disarms it while it does not run. Keeps an arming to tick at
    // once for a step of the clock.
    void Rearm();
    // Ticks at once if the timer runs.
    void TickNow();
    // Ticks at once: a new zone changes the time shown.
    void ClockChanged() override;

    // Returns the instant the timer is armed for; nullopt while it does not
    // run.
    std::optional<Instant> ArmedAt() const { return armed_; }
    bool Armed() const { return armed_.has_value(); }

    // Replaces the alarm the timer runs on; for tests.
    void SetAlarm(std::unique_ptr<Alarm> alarm);

    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    bool Runs() const;
    void Tick();
    // Arms the alarm for `at`, or for at once where the clock was stepped
    // back past `shown`, the point that what the owner shows stands for.
    void Arm(Instant at, Instant shown);
    void Disarm();
    std::chrono::milliseconds Grid() const { return std::chrono::milliseconds{interval_}; }

    unsigned interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    NextChange nextChange_;
    std::unique_ptr<Alarm> alarm_;
    std::optional<Instant> armed_;
    // Armed to tick at once for a step of the clock. No later arming
    // replaces it, or the step would never be shown.
    bool atOnce_ = false;
    std::optional<Instant> ticked_;  // the point of the last tick
};

// Returns the point at which a timer on a grid of `interval` ms ticks for a
// change due at `due` while the clock reads `now`: the first point at or
// after `due`, but never `now`'s own point again. A `due` already past thus
// ticks at every point, and no faster.
Instant TickPoint(Instant now, Instant due, unsigned interval);
