#pragma once
// What wakes a timer: an alarm at an instant of a wall clock, which also
// goes off at once when that clock is set, so that whatever was aimed on
// the old time is aimed anew.

#include "Instant.h"

#include <functional>
#include <memory>
#include <utility>

class Alarm {
public:
    virtual ~Alarm() = default;

    // The alarm's clock, rounded down to the millisecond.
    virtual Instant Now() const = 0;

    // How a setting was taken.
    enum class Taken {
        // At the instant; it goes off at once when the clock is set.
        AtInstant,
        // At the instant, but the clock was set since the alarm was last
        // set and it had not gone off for that: the setting took the notice
        // (the kernel's ECANCELED), so it never will.
        ClockWasSet,
        // The system holds no such instant (one at or before 1970, which
        // only a faked clock shows): it goes off after the span from now to
        // it, and a step of the clock meanwhile makes it go off no sooner.
        AsSpan,
    };
    // Goes off once at `at`, from the event loop, at once where `at` is
    // not ahead; replaces any instant set before. Raises EOutOfResources
    // "Not enough timers available" where the system refuses the alarm its
    // timer.
    [[nodiscard]] virtual Taken Set(Instant at) = 0;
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

// On the system's real-time clock: a timerfd, made when first set, which
// goes off at once on a resume from suspend past the instant too.
std::unique_ptr<Alarm> SystemAlarm();
