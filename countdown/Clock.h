#pragma once
// The local clock is passed in: the program reads the real one, tests step a
// simulated one. Each reading carries its offset from UTC, and the clock
// tells the offset at any instant, so that differences of times can be taken
// on a line without the jumps of daylight saving.

#include "DateTime.h"
#include "Instant.h"

#include <vector>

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
    // Returns the offset east of UTC of the local time at `t`, in seconds.
    virtual int UtcOffsetAt(Instant t) const = 0;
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
    int UtcOffsetAt(Instant t) const override;
    // The C library reads the zone (TZ, else /etc/localtime) once and then
    // only when asked: this asks, for when the zone may have changed. It
    // reads the file again only if the file changed.
    void ReadZone();
};

// Another clock as a timer on a grid of the wall clock reads it: rounded
// down to the last multiple of `gridMs` milliseconds, which divides a
// second (any other grid is taken as 1 ms).
class GridClock final : public Clock {
public:
    GridClock(const Clock& clock, unsigned gridMs);
    LocalTime Read() const override;
    int UtcOffsetAt(Instant t) const override { return clock_.UtcOffsetAt(t); }
    unsigned ZoneVersion() const override { return clock_.ZoneVersion(); }

private:
    const Clock& clock_;
    std::chrono::milliseconds grid_;  // [1, 1000]
};

// The local time and the instant of a reading, for any fields whose month
// lies in [1, 12].
WallTime WallTimeOf(const LocalTime& t);
Instant InstantOf(const LocalTime& t);
// Returns the reading at `t` of a clock `utcOffset` seconds east of UTC.
LocalTime ReadingAt(Instant t, int utcOffset);

// The date and time of a reading as a clock value. A field out of range
// raises EConvertError "Invalid argument to date encode" (year, month, day)
// or "Invalid argument to time encode" (hour, minute, second, millisecond).
TDateTime EncodeLocalTime(const LocalTime& t);

// Returns the local date and time to the millisecond, as EncodeLocalTime of
// a reading.
TDateTime Now(const Clock& clock);

// The instant of a local time, as mktime takes it: a time the zone shows
// twice is its first showing, and a time it skips is taken at the offset
// before the change (02:30 on the night New York's clocks go forward is
// 02:30 EST, which shows as 03:30 EDT). Assumes at most one change of the
// zone within a day of the local time.
Instant LocalToUtc(WallTime local, const Clock& clock);
// Every instant whose local time is `local`, in order: two where the zone
// shows it twice, none where it skips it.
std::vector<Instant> InstantsOfLocal(WallTime local, const Clock& clock);
