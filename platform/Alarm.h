#pragma once
// What wakes a timer: an alarm at an instant of a wall clock, which also
// goes off at once when that clock is set, so that whatever was aimed on
// the old time is aimed anew.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class Alarm {
public:
    virtual ~Alarm() = default;

    // Milliseconds since 1970 on the alarm's clock, rounded down.
    virtual std::int64_t Now() const = 0;
    // Goes off once at `ms` on that clock, or as soon as the event loop
    // runs when that has passed; replaces any instant set before.
    virtual void Set(std::int64_t ms) = 0;
    virtual void Cancel() = 0;

    // Runs from the event loop when it goes off, and when the clock is set.
    void SetOnAlarm(std::function<void()> goneOff) { goneOff_ = std::move(goneOff); }

protected:
    void GoOff() const {
        if (goneOff_) goneOff_();
    }

private:
    std::function<void()> goneOff_;
};

// On the system's real-time clock: a timerfd, which goes off at once on a
// resume from suspend past the instant too.
std::unique_ptr<Alarm> SystemAlarm();
