#pragma once
// The local clock is passed in: the program reads the real one, tests step a
// simulated one.

#include "DateTime.h"

#include <cstdint>

// The local wall-clock reading, as the clock hands it out.
struct LocalTime {
    int Year, Month, Day;                  // month [1, 12], day [1, 31]
    int Hour, Minute, Second, Millisecond;  // [0, 23], [0, 59], [0, 59], [0, 999]
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime Read() const = 0;
};

// The local time of this machine (time zone and daylight saving included).
class SystemClock final : public Clock {
public:
    LocalTime Read() const override;
};

// A clock that only moves when told to; starts at the given local time.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(const LocalTime& start);
    LocalTime Read() const override;
    void Set(const LocalTime& t);
    // Moves by a signed number of milliseconds; dates roll over.
    void Advance(std::int64_t msecs);
    // Makes Read() hand out exactly this (fields out of range included).
    void SetRaw(const LocalTime& t) { raw_ = t; }

private:
    LocalTime raw_;
};

// The local date and time to the millisecond. A field out of range raises
// EConvertError "Invalid argument to date encode" (year, month, day) or
// "Invalid argument to time encode" (hour, minute, second, millisecond).
TDateTime Now(const Clock& clock);
