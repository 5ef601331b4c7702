#pragma once
// Clock values: days since 1899-12-30 00:00 local time, the fraction being
// the time of day. The same type holds instants and differences, which may
// be negative; nothing ever normalises a value.

#include <cstdint>

using TDateTime = double;

constexpr std::int64_t MSecsPerDay = 86'400'000;

// Returns a / b rounded towards minus infinity; b > 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

constexpr bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Returns the proleptic Gregorian day number of a date: 1899-12-30 is 0,
// 2005-02-22 is 38'405. Any year (year 0 being 1 BC), month in [1, 12],
// day in [1, 31].
constexpr std::int64_t DayNumber(std::int64_t year, int month, int day) {
    constexpr int before[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                   {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
    const std::int64_t y = year - 1;
    return y * 365 + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) + before[IsLeapYear(year)][month - 1] +
           day - 693'594;
}

// Returns the milliseconds since midnight of a time of day; [0, 86'399'999]
// for hour < 24, minute < 60, second < 60, msec < 1000.
constexpr std::int32_t MSecOfDay(int hour, int minute, int second, int msec) {
    return hour * 3'600'000 + minute * 60'000 + second * 1'000 + msec;
}

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    std::int64_t Year;
    int Month;  // [1, 12]
    int Day;    // [1, 31]
};

// Returns the date of a day number; the inverse of DayNumber() for any day
// number within +-2^53 (every whole double), years outside [1, 9999]
// included, year 0 being 1 BC.
constexpr CivilDate CivilFromDays(std::int64_t dayNumber) {
    // Shift to days since 0000-03-01, so that the leap day ends a year.
    const std::int64_t z = dayNumber + 693'899;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;                                // [0, 146'096]
    const std::int64_t yoe = (doe - doe / 1'460 + doe / 36'524 - doe / 146'096) / 365;  // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);          // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                               // [0, 11], March first
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Returns the number of days in a month; [28, 31] for month in [1, 12].
constexpr int DaysInMonth(std::int64_t year, int month) {
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

static_assert(DayNumber(2005, 2, 22) == 38'405 && DayNumber(1, 1, 1) == -693'593);
static_assert(CivilFromDays(38'405).Year == 2005 && CivilFromDays(38'405).Month == 2 &&
              CivilFromDays(38'405).Day == 22);
static_assert(CivilFromDays(0).Year == 1899 && CivilFromDays(0).Month == 12 && CivilFromDays(0).Day == 30);
static_assert(DayNumber(0, 12, 31) == -693'594 && DayNumber(-400, 1, 1) == -693'594 - 146'097 - 365);

// A time of day broken into fields, as the clock text shows it.
struct TimeFields {
    int Hour;    // [0, 23]
    int Minute;  // [0, 59]
    int Second;  // [0, 59]
    int MSec;    // [0, 999]
};

// Returns the time of day of a value: its millisecond count rounded half to
// even, then the remainder of its magnitude modulo a day, with the fraction
// of a second dropped. -0.25 gives 06:00:00. Defined for every double: NaN
// and the infinities give 00:00:00.
TimeFields TimeOfDay(TDateTime value);
