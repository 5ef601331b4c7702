#pragma once
// A timer component: ticks on the wall clock's grid of Interval
// milliseconds while Interval is non-zero, Enabled is true and OnTimer is
// bound; any change of the three aims it anew. It ticks at a point of the
// grid, never before it, so that a clock showing seconds shows each new
// one within a tick of it; late ticks merge, they never queue.
//
// By default it ticks at every point of the grid. An owner that knows when
// what it shows next changes names that moment, and the timer sleeps until
// the first point at or after it: between changes nothing runs. A step of
// the clock (set, or a resume from suspend) ticks at once, also where it
// came just before the timer was aimed anew.

#include "Alarm.h"
#include "Classes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);  // on the system's alarm
    ~TTimer() override;                  // disarms

    unsigned Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetInterval(unsigned msecs);
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);

    // The first instant after `point` at which the owner shows something
    // new, on the timer's clock. `point` is that of the last tick, which
    // what the owner shows stands for.
    using NextDue = std::function<Instant(Instant point)>;
    void SetNextDue(NextDue due);
    // What is due next may have changed.
    void Aim();
    // Ticks now, then aims anew.
    void TickNow();
    // A new zone: the time shown changed, so it ticks at once.
    void ClockChanged() override;

    // The instant of the next tick; none while it does not run.
    std::optional<Instant> NextTick() const { return armed_; }
    bool Armed() const { return armed_.has_value(); }

    // Tests run it on an alarm of their own.
    void SetAlarm(std::unique_ptr<Alarm> alarm);

    void ReadSetting(const std::string& name, const DesignValue& value) override;

private:
    bool Runs() const;
    void Tick();
    // `shown`: the point what the owner shows stands for.
    void Arm(Instant at, Instant shown);
    void Disarm();
    std::chrono::milliseconds Grid() const { return std::chrono::milliseconds{interval_}; }

    unsigned interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    NextDue nextDue_;
    std::unique_ptr<Alarm> alarm_;
    std::optional<Instant> armed_;
    // Set to go off at once for a step of the clock: no aim takes its
    // place, as the alarm would then not go off for the step.
    bool atOnce_ = false;
    std::optional<Instant> ticked_;  // the point of the last tick
};

// The point at which a timer on a grid of `interval` ms ticks for a change
// due at `due`, the clock reading `now`: the first point at or after `due`,
// but never `now`'s point again, so that an instant already past gives a
// tick at every point and no faster.
Instant TickPoint(Instant now, Instant due, unsigned interval);
