#pragma once
// The local clock is passed in: the program reads the real one, tests step a
// simulated one. Each reading carries its offset from UTC, and the clock
// tells the offset at any instant, so that differences of times can be taken
// on a line without the jumps of daylight saving.
//
// Instants and local times alike are milliseconds since 1899-12-30 00:00,
// on the UTC line or on the local one: the local line is the clock values'.

#include "DateTime.h"

#include <cstdint>
#include <functional>
#include <vector>

// 1970-01-01 00:00 on the clock values' line.
constexpr std::int64_t UnixEpochMs = 25'569 * MSecsPerDay;

// The local wall-clock reading, as the clock hands it out.
struct LocalTime {
    int Year, Month, Day;                  // month [1, 12], day [1, 31]
    int Hour, Minute, Second, Millisecond;  // [0, 23], [0, 59], [0, 59], [0, 999]
    int UtcOffset = 0;                     // seconds east of UTC of this reading
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Read() const = 0;
    // Seconds east of UTC of the local time at the instant `utcMs`.
    virtual int UtcOffsetAt(std::int64_t utcMs) const = 0;
    // Moves on whenever the zone may have changed: local times read before
    // are then in the zone that was, and the offsets are the new zone's.
    virtual unsigned ZoneVersion() const { return zoneVersion_; }

protected:
    void ZoneMayHaveChanged() { ++zoneVersion_; }

private:
    unsigned zoneVersion_ = 0;
};

// The local time of this machine: the C library's, by TZ and its data.
class SystemClock final : public Clock {
public:
    LocalTime Read() const override;
    int UtcOffsetAt(std::int64_t utcMs) const override;
    // The C library reads the zone (TZ, else /etc/localtime) once and then
    // only when asked: this asks, for when the zone may have changed. It
    // reads the file again only if the file changed.
    void ReadZone();
};

// A time zone as a table: each offset holds from its instant on, the first
// also before it. An empty table is UTC.
struct ZoneChange {
    std::int64_t FromUtcMs;
    int UtcOffset;  // seconds east of UTC
};
using SimulatedZone = std::vector<ZoneChange>;

// A clock that only moves when told to; starts at the given local time.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(const LocalTime& start, SimulatedZone zone = {});
    LocalTime Read() const override;
    int UtcOffsetAt(std::int64_t utcMs) const override;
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
    void MoveTo(std::int64_t utcMs);
    void Stepped() const;

    SimulatedZone zone_;
    LocalTime raw_;
    std::function<void()> stepped_;
};

// Another clock as a timer on a grid of the wall clock reads it: rounded
// down to the last multiple of `gridMs` milliseconds, which divides a
// second (any other grid is taken as 1 ms).
class GridClock final : public Clock {
public:
    GridClock(const Clock& clock, unsigned gridMs);
    LocalTime Read() const override;
    int UtcOffsetAt(std::int64_t utcMs) const override { return clock_.UtcOffsetAt(utcMs); }
    unsigned ZoneVersion() const override { return clock_.ZoneVersion(); }

private:
    const Clock& clock_;
    int grid_;  // [1, 1000]
};

// The instant of a reading, in milliseconds on the UTC line; for any fields.
std::int64_t InstantOf(const LocalTime& t);

// The date and time of a reading as a clock value. A field out of range
// raises EConvertError "Invalid argument to date encode" (year, month, day)
// or "Invalid argument to time encode" (hour, minute, second, millisecond).
TDateTime EncodeLocalTime(const LocalTime& t);

// The local date and time to the millisecond: EncodeLocalTime of a reading.
TDateTime Now(const Clock& clock);

// The instant of a local time, as mktime takes it: a time the zone shows
// twice is its first showing, and a time it skips is taken at the offset
// before the change (02:30 on the night New York's clocks go forward is
// 02:30 EST, which shows as 03:30 EDT). Assumes at most one change of the
// zone within a day of the local time.
std::int64_t LocalToUtc(std::int64_t localMs, const Clock& clock);
// Every instant whose local time is `localMs`, in order: two where the zone
// shows it twice, none where it skips it.
std::vector<std::int64_t> InstantsOfLocal(std::int64_t localMs, const Clock& clock);
