/*
 * Turns the system time into local readings, and local times back into instants. SystemClock takes
 * one sample per reading and lets the C library split it, keeping the offset from UTC beside the
 * fields; GridClock passes on another clock's reading with its milliseconds rounded down. The way
 * back from a local time asks the clock for its offsets around that time, as a zone may show it
 * twice or not at all.
 */
#include "Clock.h"

#include "Exceptions.h"
#include "WallClock.h"

#include <algorithm>
#include <ctime>

using namespace std::chrono;

LocalTime SystemClock::Read() const {
    const timespec now = TimespecOf(WallClockNow().time_since_epoch());
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec,  // a leap second
            static_cast<int>(now.tv_nsec / 1'000'000), static_cast<int>(local.tm_gmtoff)};
}

int SystemClock::UtcOffsetAt(Instant t) const {
    tm local{};
    // Floored rather than cut towards zero, so that an instant before 1970 falls into its own
    // second: -1 ms belongs to second -1, not 0.
    const std::time_t at = static_cast<std::time_t>(floor<seconds>(t).time_since_epoch().count());
    if (localtime_r(&at, &local)) return static_cast<int>(local.tm_gmtoff);
    const std::time_t now = std::time(nullptr);  // beyond what the C library can tell
    return localtime_r(&now, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

void SystemClock::ReadZone() {
    // The zone is loaded before the version moves on, so whoever then sees the new version gets
    // the new offsets.
    tzset();
    ZoneMayHaveChanged();
}

WallTime WallTimeOf(const LocalTime& t) {
    return DateTimeEpoch + milliseconds{DayNumber(t.Year, t.Month, t.Day) * MSecsPerDay +
                                        MSecOfDay(t.Hour, t.Minute, t.Second, t.Millisecond)};
}

Instant InstantOf(const LocalTime& t) { return UtcAt(WallTimeOf(t), t.UtcOffset); }

LocalTime ReadingAt(Instant t, int utcOffset) {
    const WallTime local = LocalAt(t, utcOffset);
    const local_days day = floor<days>(local);
    const std::int64_t ms = (local - day).count();  // [0, 86'399'999]
    const CivilDate date = CivilFromDays((day - DateTimeEpoch).count());
    return {static_cast<int>(date.Year), date.Month, date.Day,
            static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
            static_cast<int>(ms / 1'000 % 60), static_cast<int>(ms % 1'000), utcOffset};
}

GridClock::GridClock(const Clock& clock, unsigned gridMs)
    : clock_(clock), grid_(gridMs != 0 && 1'000 % gridMs == 0 ? gridMs : 1) {}

// Offsets are whole seconds and the grid divides one, so the grid of a
// reading's milliseconds is the wall clock's.
LocalTime GridClock::Read() const {
    LocalTime t = clock_.Read();
    t.Millisecond = static_cast<int>(GridFloor(milliseconds{t.Millisecond}, grid_).count());
    return t;
}

TDateTime EncodeLocalTime(const LocalTime& t) {
    if (t.Year < 1 || t.Year > 9999 || t.Month < 1 || t.Month > 12 || t.Day < 1 ||
        t.Day > DaysInMonth(t.Year, t.Month))
        throw EConvertError("Invalid argument to date encode");
    if (t.Hour < 0 || t.Hour > 23 || t.Minute < 0 || t.Minute > 59 || t.Second < 0 || t.Second > 59 ||
        t.Millisecond < 0 || t.Millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    return ToDateTime(WallTimeOf(t));
}

TDateTime Now(const Clock& clock) { return EncodeLocalTime(clock.Read()); }

std::vector<Instant> InstantsOfLocal(WallTime local, const Clock& clock) {
    // The offsets in force a day either side; each gives the instant the
    // local time would have under it, which counts where the zone agrees.
    const Instant near = UtcAt(local, 0);
    const int before = clock.UtcOffsetAt(near - days{1});
    const int after = clock.UtcOffsetAt(near + days{1});
    std::vector<Instant> instants;
    for (const int offset : {before, after}) {
        const Instant utc = UtcAt(local, offset);
        // On the night New York's clocks go back, 01:30 gives 05:30 UTC under the earlier offset
        // and 06:30 UTC under the later, and both agree with the zone. For a skipped 02:30 in
        // spring neither agrees, so nothing is added. On an ordinary day both offsets are equal,
        // and the search drops the duplicate.
        if (clock.UtcOffsetAt(utc) == offset && std::find(instants.begin(), instants.end(), utc) == instants.end())
            instants.push_back(utc);
    }
    std::sort(instants.begin(), instants.end());
    return instants;
}

Instant LocalToUtc(WallTime local, const Clock& clock) {
    const std::vector<Instant> instants = InstantsOfLocal(local, clock);
    if (!instants.empty()) return instants.front();
    return UtcAt(local, clock.UtcOffsetAt(UtcAt(local, 0) - days{1}));
}
