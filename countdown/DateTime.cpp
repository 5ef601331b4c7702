#include "DateTime.h"

#include <cmath>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// A magnitude below 2^63 rounded to a whole count by the current rounding
// mode (to nearest, half to even), as nearbyint does, but without a call.
std::uint64_t RoundToWhole(double a) {
#if defined(__SSE2__) && defined(__x86_64__)
    return static_cast<std::uint64_t>(_mm_cvtsd_si64(_mm_set_sd(a)));
#else
    return static_cast<std::uint64_t>(std::nearbyint(a));
#endif
}

}  // namespace

// NaN and the infinities have no time of day to speak of: they give 00:00:00,
// so that rendering never fails.
TimeFields TimeOfDay(TDateTime value) {
    constexpr double TwoTo63 = 9'223'372'036'854'775'808.0;
    // Rounding the magnitude is rounding the value: half to even is
    // symmetric about zero.
    const double a = std::fabs(value * static_cast<double>(MSecsPerDay));
    std::uint32_t ms;  // [0, 86'399'999]
    if (a < TwoTo63) [[likely]] {
        ms = static_cast<std::uint32_t>(RoundToWhole(a) % static_cast<std::uint64_t>(MSecsPerDay));
    } else {
        if (!std::isfinite(a)) return {0, 0, 0, 0};
        // fmod is exact, so every finite magnitude has a defined remainder.
        ms = static_cast<std::uint32_t>(std::fmod(a, static_cast<double>(MSecsPerDay)));
    }
    // Side by side rather than one after the other, for a shorter chain.
    const std::uint32_t hours = ms / 3'600'000, minutes = ms / 60'000, seconds = ms / 1'000;
    return {static_cast<int>(hours), static_cast<int>(minutes - hours * 60), static_cast<int>(seconds - minutes * 60),
            static_cast<int>(ms - seconds * 1'000)};
}
