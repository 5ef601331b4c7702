#pragma once
// A clock the tests move, in a zone of their own.

#include "Clock.h"

#include <functional>
#include <vector>

// A time zone as a table: each offset holds from its instant on, the first
// also before it. An empty table is UTC.
struct ZoneChange {
    Instant From;
    int UtcOffset;  // seconds east of UTC
};
using SimulatedZone = std::vector<ZoneChange>;

// A clock that only moves when told to; starts at the given local time.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(const LocalTime& start, SimulatedZone zone = {});
    LocalTime Read() const override;
    int UtcOffsetAt(Instant t) const override;
    // To this local time, taken in the zone as the instant of LocalToUtc.
    void Set(const LocalTime& t);
    // Moves by a signed number of milliseconds of real time; dates roll
    // over and the zone's offset follows.
    void Advance(std::int64_t msecs);
    // Makes Read() hand out exactly this (fields out of range included).
    void SetRaw(const LocalTime& t);
    // Into another zone, as when the machine's is set anew: the instant
    // stays and the local time follows.
    void SetZone(SimulatedZone zone);
    // Runs after each of the four above: whatever waits on the clock, as a
    // timer does, learns that it moved.
    void SetOnStep(std::function<void()> stepped) { stepped_ = std::move(stepped); }

private:
    void MoveTo(Instant t);
    void Stepped() const;

    SimulatedZone zone_;
    LocalTime raw_;
    std::function<void()> stepped_;
};
