#pragma once
// Instants of the wall clock, to the millisecond: on the UTC line, and on
// the local line that clock values count in days from 1899-12-30 00:00. A
// reading's offset from UTC lies between the two lines; the one conversion
// to and from clock values is here.
//
// Instants range over the years the program's dates can reach, 1601 to
// 9999. Milliseconds in 64 bits hold them with room to spare, so neither
// they nor their differences overflow; nanoseconds would, past 2262.

#include "DateTime.h"

#include <chrono>

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;
using WallTime = std::chrono::local_time<std::chrono::milliseconds>;

// Day 0 of clock values.
inline constexpr std::chrono::local_days DateTimeEpoch{std::chrono::year{1899} / 12 / 30};

// The local time of an instant `utcOffset` seconds east of UTC, and back.
constexpr WallTime LocalAt(Instant t, int utcOffset) {
    return WallTime{t.time_since_epoch() + std::chrono::seconds{utcOffset}};
}
constexpr Instant UtcAt(WallTime t, int utcOffset) {
    return Instant{t.time_since_epoch() - std::chrono::seconds{utcOffset}};
}

// A local time as a clock value, whole days plus the time of day as a
// fraction, as the clock forms its values, so that an end reads exactly 0
// left at its moment.
TDateTime ToDateTime(WallTime t);
// Whole milliseconds of a clock value, or of a difference of two. Exact
// while |value| stays below 2^53 ms, some 285'000 years: every date the
// clock can read.
std::chrono::milliseconds MSecsOf(TDateTime value);
inline WallTime WallTimeOf(TDateTime value) { return DateTimeEpoch + MSecsOf(value); }

// The last point at or before `t` of a grid of `grid` (> 0): its multiples
// from 1970 on an instant, from the second on a millisecond of one.
constexpr std::chrono::milliseconds GridFloor(std::chrono::milliseconds t, std::chrono::milliseconds grid) {
    return grid * FloorDiv(t.count(), grid.count());
}
constexpr Instant GridPoint(Instant t, std::chrono::milliseconds grid) {
    return Instant{GridFloor(t.time_since_epoch(), grid)};
}
