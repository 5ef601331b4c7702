#include "Timer.h"

#include "DesignValue.h"
#include "Exceptions.h"

#include <algorithm>

using namespace std::chrono;

Instant TickPoint(Instant now, Instant due, unsigned interval) {
    const milliseconds grid{interval};
    return GridPoint(std::max(now, due - 1ms), grid) + grid;
}

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { SetAlarm(SystemAlarm()); }

TTimer::~TTimer() {
    alarm_->Disarm();
}

void TTimer::SetAlarm(std::unique_ptr<Alarm> alarm) {
    if (alarm_) Disarm();
    alarm_ = std::move(alarm);
    alarm_->SetOnAlarm([this] { Tick(); });
    ticked_.reset();  // a point of another clock
    Rearm();
}

void TTimer::Rearm() {
    if (!Runs()) {
        Disarm();
        return;
    }
    if (atOnce_) return;
    // What the owner shows stands for the point of the last tick, however
    // long the handler took: a change due after it comes at once if it
    // passed meanwhile.
    const Instant now = alarm_->Now();
    const Instant shown = ticked_.value_or(GridPoint(now, Grid()));
    const Instant at = TickPoint(now, nextChange_ ? nextChange_(shown) : shown + 1ms, interval_);
    if (armed_ == at) return;
    Arm(at, shown);
}

void TTimer::Arm(Instant at, Instant shown) {
    const Alarm::Arming arming = alarm_->Arm(at);
    armed_ = at;
    switch (arming) {
    case Alarm::Arming::OnWallClock:
        // A clock set back past the point shown before the alarm listened
        // for steps (it does not while armed to fire at once) is seen here
        // or never.
        if (alarm_->Now() >= shown) return;
        break;
    case Alarm::Arming::ClockWasSet:
        break;
    case Alarm::Arming::ForSpan: {
        // Deaf to a step: no further than the next point, where ticks
        // every Interval would show it.
        const Instant next = GridPoint(alarm_->Now(), Grid()) + Grid();
        if (at <= next) return;
        (void)alarm_->Arm(next);
        armed_ = next;
        return;
    }
    }
    // A step of the clock: tick at once, as the alarm fires for one.
    const Instant now = alarm_->Now();
    (void)alarm_->Arm(now);
    armed_ = now;
    atOnce_ = true;
}

void TTimer::Disarm() {
    alarm_->Disarm();
    armed_.reset();
    atOnce_ = false;
}

// Armed before the handler runs: a failing handler's box runs an event loop
// of its own inside it, and the ticks go on there.
void TTimer::Tick() {
    armed_.reset();
    atOnce_ = false;
    ticked_ = GridPoint(alarm_->Now(), Grid());
    Rearm();
    Dispatch(onTimer_, this);
    Rearm();
}

void TTimer::TickNow() {
    if (Runs()) Tick();
}

void TTimer::ClockChanged() {
    TickNow();
    TComponent::ClockChanged();
}

bool TTimer::Runs() const {
    return interval_ != 0 && enabled_ && onTimer_;
}

void TTimer::SetInterval(unsigned msecs) {
    if (msecs == interval_) return;
    interval_ = msecs;
    Rearm();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Rearm();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    Rearm();
}

void TTimer::SetNextChange(NextChange next) {
    nextChange_ = std::move(next);
    Rearm();
}

void TTimer::ReadSetting(const std::string& name, const DesignValue& value) {
    if (name == "Interval") {
        const int v = value.AsInt();
        if (v < 0) throw Exception("Invalid property value");
        SetInterval(static_cast<unsigned>(v));
    } else if (name == "Enabled")
        SetEnabled(value.AsBool());
    else if (name == "OnTimer")
        SetOnTimer(BindMethod(value));
    else
        TComponent::ReadSetting(name, value);
}
