#include "Clock.h"

#include "Exceptions.h"

#include <algorithm>
#include <ctime>

namespace {

LocalTime FieldsOf(std::int64_t localMs, int utcOffset) {
    const std::int64_t day = FloorDiv(localMs, MSecsPerDay);
    const std::int64_t t = localMs - day * MSecsPerDay;  // [0, 86'399'999]
    const CivilDate date = CivilFromDays(day);
    return {static_cast<int>(date.Year), date.Month, date.Day,
            static_cast<int>(t / 3'600'000), static_cast<int>(t / 60'000 % 60),
            static_cast<int>(t / 1'000 % 60), static_cast<int>(t % 1'000), utcOffset};
}

std::int64_t LocalMsOf(const LocalTime& t) {
    return DayNumber(t.Year, t.Month, t.Day) * MSecsPerDay + MSecOfDay(t.Hour, t.Minute, t.Second, t.Millisecond);
}

}  // namespace

LocalTime SystemClock::Read() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec,  // a leap second
            static_cast<int>(now.tv_nsec / 1'000'000), static_cast<int>(local.tm_gmtoff)};
}

int SystemClock::UtcOffsetAt(std::int64_t utcMs) const {
    tm local{};
    const std::time_t at = static_cast<std::time_t>(FloorDiv(utcMs - UnixEpochMs, 1'000));
    if (localtime_r(&at, &local)) return static_cast<int>(local.tm_gmtoff);
    const std::time_t now = std::time(nullptr);  // beyond what the C library can tell
    return localtime_r(&now, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

void SystemClock::ReadZone() {
    tzset();
    ZoneMayHaveChanged();
}

std::int64_t InstantOf(const LocalTime& t) { return LocalMsOf(t) - t.UtcOffset * 1'000LL; }

SimulatedClock::SimulatedClock(const LocalTime& start, SimulatedZone zone) : zone_(std::move(zone)) { Set(start); }

LocalTime SimulatedClock::Read() const { return raw_; }

int SimulatedClock::UtcOffsetAt(std::int64_t utcMs) const {
    int offset = zone_.empty() ? 0 : zone_.front().UtcOffset;
    for (const ZoneChange& change : zone_)
        if (change.FromUtcMs <= utcMs) offset = change.UtcOffset;
    return offset;
}

void SimulatedClock::Set(const LocalTime& t) {
    MoveTo(LocalToUtc(LocalMsOf(t), *this));
    Stepped();
}

void SimulatedClock::Advance(std::int64_t msecs) {
    MoveTo(InstantOf(raw_) + msecs);
    Stepped();
}

void SimulatedClock::SetRaw(const LocalTime& t) {
    raw_ = t;
    Stepped();
}

void SimulatedClock::SetZone(SimulatedZone zone) {
    zone_ = std::move(zone);
    MoveTo(InstantOf(raw_));
    ZoneMayHaveChanged();
    Stepped();
}

void SimulatedClock::MoveTo(std::int64_t utcMs) {
    const int offset = UtcOffsetAt(utcMs);
    raw_ = FieldsOf(utcMs + offset * 1'000LL, offset);
}

void SimulatedClock::Stepped() const {
    if (stepped_) stepped_();
}

GridClock::GridClock(const Clock& clock, unsigned gridMs)
    : clock_(clock), grid_(gridMs != 0 && 1'000 % gridMs == 0 ? static_cast<int>(gridMs) : 1) {}

// Offsets are whole seconds, so the grid of the local milliseconds is the
// wall clock's.
LocalTime GridClock::Read() const {
    LocalTime t = clock_.Read();
    t.Millisecond -= t.Millisecond % grid_;
    return t;
}

TDateTime EncodeLocalTime(const LocalTime& t) {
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

TDateTime Now(const Clock& clock) { return EncodeLocalTime(clock.Read()); }

std::vector<std::int64_t> InstantsOfLocal(std::int64_t localMs, const Clock& clock) {
    // The offsets in force a day either side; each gives the instant the
    // local time would have under it, which counts where the zone agrees.
    const int before = clock.UtcOffsetAt(localMs - MSecsPerDay);
    const int after = clock.UtcOffsetAt(localMs + MSecsPerDay);
    std::vector<std::int64_t> instants;
    for (const int offset : {before, after}) {
        const std::int64_t utc = localMs - offset * 1'000LL;
        if (clock.UtcOffsetAt(utc) == offset && std::find(instants.begin(), instants.end(), utc) == instants.end())
            instants.push_back(utc);
    }
    std::sort(instants.begin(), instants.end());
    return instants;
}

std::int64_t LocalToUtc(std::int64_t localMs, const Clock& clock) {
    const std::vector<std::int64_t> instants = InstantsOfLocal(localMs, clock);
    if (!instants.empty()) return instants.front();
    return localMs - clock.UtcOffsetAt(localMs - MSecsPerDay) * 1'000LL;
}
