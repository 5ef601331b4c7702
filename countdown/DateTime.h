#pragma once
// Clock values: days since 1899-12-30 00:00 local time, the fraction being
// the time of day. The same type holds instants and differences, which may
// be negative; nothing ever normalises a value.

#include <cstdint>

using TDateTime = double;

constexpr std::int64_t MSecsPerDay = 86'400'000;

// Proleptic Gregorian day number: 1899-12-30 is 0, 2005-02-22 is 38'405.
// Valid for year in [1, 9999], month in [1, 12], day in [1, days of month].
constexpr std::int32_t DayNumber(int year, int month, int day) {
    constexpr int before[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                   {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + before[leap][month - 1] + day - 693'594;
}

// [0, 86'399'999] for hour < 24, minute < 60, second < 60, msec < 1000.
constexpr std::int32_t MSecOfDay(int hour, int minute, int second, int msec) {
    return hour * 3'600'000 + minute * 60'000 + second * 1'000 + msec;
}

// A time of day broken into fields, as the clock text shows it.
struct TimeFields {
    int Hour;    // [0, 23]
    int Minute;  // [0, 59]
    int Second;  // [0, 59]
    int MSec;    // [0, 999]
};

// The time of day of a value: its millisecond count rounded half to even,
// then the magnitude's remainder of a day, seconds cut. -0.25 gives 06:00:00.
// Defined for every double (see ClockText.cpp for NaN and infinities).
TimeFields TimeOfDay(TDateTime value);
