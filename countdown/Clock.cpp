#include "Clock.h"

#include "Exceptions.h"

#include <ctime>

LocalTime SystemClock::Read() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec,  // a leap second
            static_cast<int>(now.tv_nsec / 1'000'000)};
}

SimulatedClock::SimulatedClock(const LocalTime& start) : raw_(start) {}

LocalTime SimulatedClock::Read() const { return raw_; }

void SimulatedClock::Set(const LocalTime& t) { raw_ = t; }

void SimulatedClock::Advance(std::int64_t msecs) {
    const std::int64_t days = DayNumber(raw_.Year, raw_.Month, raw_.Day);
    const std::int64_t msOfDay = MSecOfDay(raw_.Hour, raw_.Minute, raw_.Second, raw_.Millisecond) + msecs;
    const std::int64_t dayShift = FloorDiv(msOfDay, MSecsPerDay);
    const std::int64_t t = msOfDay - dayShift * MSecsPerDay;  // [0, 86'399'999]
    const CivilDate date = CivilFromDays(days + dayShift);
    raw_ = {static_cast<int>(date.Year), date.Month, date.Day,
            static_cast<int>(t / 3'600'000), static_cast<int>(t / 60'000 % 60),
            static_cast<int>(t / 1'000 % 60), static_cast<int>(t % 1'000)};
}

TDateTime Now(const Clock& clock) {
    const LocalTime t = clock.Read();
    if (t.Year < 1 || t.Year > 9999 || t.Month < 1 || t.Month > 12 || t.Day < 1 ||
        t.Day > DaysInMonth(t.Year, t.Month))
        throw EConvertError("Invalid argument to date encode");
    if (t.Hour < 0 || t.Hour > 23 || t.Minute < 0 || t.Minute > 59 || t.Second < 0 || t.Second > 59 ||
        t.Millisecond < 0 || t.Millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    return static_cast<TDateTime>(DayNumber(t.Year, t.Month, t.Day)) +
           static_cast<TDateTime>(MSecOfDay(t.Hour, t.Minute, t.Second, t.Millisecond)) /
               static_cast<TDateTime>(MSecsPerDay);
}
