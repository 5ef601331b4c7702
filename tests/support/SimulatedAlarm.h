#pragma once
// An alarm on a simulated clock, as the kernel's timerfd of the real-time
// clock behaves: each move of the clock is a step of it, so an instant the
// move reaches or passes goes off at once; a move backwards while the alarm
// is set for an instant ahead goes off at once too, as a clock set back
// does, unless the alarm is set anew before the event loop runs, which
// takes that notice and answers that the clock was set. Time stands still
// between moves.

#include "Alarm.h"
#include "SimulatedClock.h"

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

class SimulatedAlarm final : public Alarm {
public:
    // Takes the clock's step notice for as long as it lives.
    explicit SimulatedAlarm(SimulatedClock& clock);
    ~SimulatedAlarm() override;

    Instant Now() const override;
    Arming Arm(Instant at) override;
    void Disarm() override;

    // Runs once as the next arming begins: a clock set just before the
    // alarm is.
    void WhileNextArm(std::function<void()> job) { whileNextArm_ = std::move(job); }

    // The instant it is set to; none when it is not.
    std::optional<Instant> At() const { return at_; }
    // How often it went off.
    int GoneOff() const { return goneOff_; }

private:
    void Stepped();
    void GoOffSoon();

    SimulatedClock& clock_;
    std::optional<Instant> at_;
    Instant seen_;               // the clock when last looked at
    bool hearsSteps_ = false;    // set for an instant ahead, until cancelled
    bool steppedBack_ = false;   // heard, and neither gone off for nor taken by an arming
    bool due_ = false;           // going off when the event loop next runs
    int goneOff_ = 0;
    std::function<void()> whileNextArm_;
    QObject context_;
};
