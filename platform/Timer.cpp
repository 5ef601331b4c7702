#include "Timer.h"

#include "DateTime.h"
#include "DesignValue.h"
#include "Exceptions.h"

#include <algorithm>

std::int64_t TickPoint(std::int64_t now, std::int64_t due, unsigned interval) {
    const std::int64_t grid = interval;
    const std::int64_t afterNow = (FloorDiv(now, grid) + 1) * grid;
    const std::int64_t atDue = -FloorDiv(-due, grid) * grid;
    return std::max(afterNow, atDue);
}

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { SetAlarm(SystemAlarm()); }

TTimer::~TTimer() {
    alarm_->Cancel();
}

void TTimer::SetAlarm(std::unique_ptr<Alarm> alarm) {
    if (alarm_) alarm_->Cancel();
    alarm_ = std::move(alarm);
    alarm_->SetOnAlarm([this] { Tick(); });
    armed_.reset();
    Aim();
}

void TTimer::Aim() {
    if (!Runs()) {
        alarm_->Cancel();
        armed_.reset();
        return;
    }
    // What the owner shows stands for the point of the last tick, however
    // long the handler took: a change due after it comes at once if it
    // passed meanwhile.
    const std::int64_t now = alarm_->Now();
    const std::int64_t shown = ticked_.value_or(PointOf(now));
    const std::int64_t at = TickPoint(now, nextDue_ ? nextDue_(shown) : shown + 1, interval_);
    if (armed_ == at) return;
    armed_ = at;
    alarm_->Set(at);
}

// Aimed before the handler runs: a failing handler's box runs an event loop
// of its own inside it, and the ticks go on there.
void TTimer::Tick() {
    armed_.reset();
    ticked_ = PointOf(alarm_->Now());
    Aim();
    Dispatch(onTimer_, this);
    Aim();
}

void TTimer::TickNow() {
    if (Runs()) Tick();
}

void TTimer::ClockChanged() {
    TickNow();
    TComponent::ClockChanged();
}

std::int64_t TTimer::PointOf(std::int64_t ms) const {
    return FloorDiv(ms, interval_) * interval_;
}

bool TTimer::Runs() const {
    return interval_ != 0 && enabled_ && onTimer_;
}

void TTimer::SetInterval(unsigned msecs) {
    if (msecs == interval_) return;
    interval_ = msecs;
    Aim();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Aim();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    Aim();
}

void TTimer::SetNextDue(NextDue due) {
    nextDue_ = std::move(due);
    Aim();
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
