/*
 * Converts local times to clock values, and clock values to milliseconds.
 */
#include "Instant.h"

#include <cmath>

TDateTime ToDateTime(WallTime t) {
    // Flooring keeps the fraction non-negative before day 0: 1899-12-29 06:00 gives -1 + 0.25 =
    // -0.75.
    const std::chrono::local_days day = std::chrono::floor<std::chrono::days>(t);
    return static_cast<TDateTime>((day - DateTimeEpoch).count()) +
           static_cast<TDateTime>((t - day).count()) / static_cast<TDateTime>(MSecsPerDay);
}

std::chrono::milliseconds MSecsOf(TDateTime value) {
    return std::chrono::milliseconds{std::llround(value * MSecsPerDay)};
}
