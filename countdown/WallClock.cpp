/*
 * Reads the system's real-time clock and converts between timespec and milliseconds.
 */
#include "WallClock.h"

using namespace std::chrono;

// Milliseconds throughout: nanoseconds since 1970 overflow 64 bits in 2262.
Instant WallClockNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Instant{MillisecondsOf(now)};
}

timespec TimespecOf(milliseconds t) {
    // Rounding down keeps tv_nsec non-negative before 1970: -1 ms becomes -1 s and 999'000'000 ns.
    const seconds whole = floor<seconds>(t);
    return {static_cast<std::time_t>(whole.count()), static_cast<long>((t - whole).count() * 1'000'000)};
}

milliseconds MillisecondsOf(const timespec& t) {
    return seconds{t.tv_sec} + milliseconds{t.tv_nsec / 1'000'000};
}
