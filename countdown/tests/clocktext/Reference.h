#pragma once
// Shared by the clock-text tests: clock values from times of day.

#include "AnsiString.h"
#include "TestSupport.h"
#include "Words.h"

// A value from a time of day, negative with sign < 0.
inline double Clock(int h, int m, int s, int ms = 0, int sign = 1) {
    return sign * (h * 3'600'000.0 + m * 60'000.0 + s * 1'000.0 + ms) / 86'400'000.0;
}
