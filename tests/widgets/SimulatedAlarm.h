#pragma once
// An alarm on a simulated clock: each move of the clock is a step of it, so
// an instant the move reaches or passes goes off at once, as does a move
// backwards, as a real clock set back would; time stands still between.

#include "Alarm.h"
#include "Clock.h"

#include <QObject>

#include <cstdint>
#include <optional>

class SimulatedAlarm final : public Alarm {
public:
    // Takes the clock's step notice for as long as it lives.
    explicit SimulatedAlarm(SimulatedClock& clock);
    ~SimulatedAlarm() override;

    std::int64_t Now() const override;
    void Set(std::int64_t ms) override;
    void Cancel() override;

    // The instant it is set to; none when it is not.
    std::optional<std::int64_t> At() const { return at_; }
    // How often it went off.
    int GoneOff() const { return goneOff_; }

private:
    void Stepped();
    void GoOffSoon();

    SimulatedClock& clock_;
    std::optional<std::int64_t> at_;
    std::int64_t seen_;  // the clock when last looked at
    bool steppedBack_ = false;  // since it was set
    bool due_ = false;          // going off when the event loop next runs
    int goneOff_ = 0;
    QObject context_;
};
