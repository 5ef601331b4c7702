#pragma once
// Alarm wakes a timer at an instant of a wall clock. It also fires at once
// when that clock is set, so that whatever was armed for the old time can
// be armed again for the new one.

#include "Instant.h"

#include <functional>
#include <memory>
#include <utility>

class Alarm {
public:
    virtual ~Alarm() = default;

    // Returns the alarm's clock now, rounded down to the millisecond.
    virtual Instant Now() const = 0;

    // The result of Arm().
    enum class Arming {
        // Armed for the instant; a set of the clock fires it at once.
        OnWallClock,
        // Armed for the instant, but the clock was set since the last
        // arming and the alarm has not fired for it: this arming consumed
        // the notice (the kernel's ECANCELED), so it never will.
        ClockWasSet,
        // The system holds no such instant (one at or before 1970, which
        // only a faked clock shows): armed for the span from now to it,
        // which a step of the clock meanwhile does not shorten.
        ForSpan,
    };
    // Arms the alarm to fire once at `at`, from the event loop, and at once
    // where `at` is not ahead; replaces any earlier arming. Raises
    // EOutOfResources "Not enough timers available" where the system
    // refuses the alarm its timer.
    [[nodiscard]] virtual Arming Arm(Instant at) = 0;
    virtual void Disarm() = 0;

    // Sets what runs, from the event loop, each time the alarm fires and
    // each time the clock is set.
    void SetOnAlarm(std::function<void()> goneOff) { goneOff_ = std::move(goneOff); }

protected:
    void GoOff() const {
        if (goneOff_) goneOff_();
    }

private:
    std::function<void()> goneOff_;
};

// Returns an alarm on the system's real-time clock: a timerfd, made at the
// first arming. A resume from suspend past the instant fires it at once.
std::unique_ptr<Alarm> SystemAlarm();
