#pragma once
// The system's real-time clock as an Instant, and the one conversion
// between an Instant and the kernel's timespec.

#include "Instant.h"

#include <chrono>
#include <ctime>

// The real-time clock (CLOCK_REALTIME) now, rounded down to the millisecond.
Instant WallClockNow();

// `t` as the kernel's timespec: whole seconds rounded down and the rest in
// nanoseconds, [0, 999'000'000]. Takes instants (since 1970) and spans
// alike; before 1970 `tv_sec` is negative. Exact over any Instant.
timespec TimespecOf(std::chrono::milliseconds t);

// A timespec as milliseconds since 1970, rounded down. Exact over any
// timespec whose instant an Instant holds.
std::chrono::milliseconds MillisecondsOf(const timespec& t);
