#include "WallClock.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using namespace std::chrono;
using rows::PrintTo;

struct TimespecRow {
    const char* name;
    Instant instant;
    std::int64_t seconds;
    long nanoseconds;
};

class Timespecs : public testing::TestWithParam<TimespecRow> {};

TEST_P(Timespecs, HoldEachInstantBothWays) {
    const TimespecRow& row = GetParam();
    const timespec t = TimespecOf(row.instant.time_since_epoch());
    EXPECT_EQ(t.tv_sec, row.seconds);
    EXPECT_EQ(t.tv_nsec, row.nanoseconds);
    EXPECT_EQ(Instant{MillisecondsOf(t)}, row.instant);
}

constexpr Instant At(year_month_day day, hours h = {}, minutes m = {}, seconds s = {}, milliseconds ms = {}) {
    return Instant{sys_days{day} + h + m + s + ms};
}

INSTANTIATE_TEST_SUITE_P(
    WallClock, Timespecs,
    testing::Values(
        // The control row: the kernel's epoch.
        TimespecRow{"Epoch", At(1970y / 1 / 1), 0, 0},
        TimespecRow{"FirstDay", At(1601y / 1 / 1), -11'644'473'600, 0},
        // Before 1970 the seconds round down, so the rest stays positive.
        TimespecRow{"LastMillisecondBefore1970", At(1969y / 12 / 31, 23h, 59min, 59s, 999ms), -1, 999'000'000},
        // The last millisecond that nanoseconds since 1970 hold in 64 bits,
        // and the first they do not: the alarm's reading overflowed there.
        TimespecRow{"LastNanosecondsHold", At(2262y / 4 / 11, 23h, 47min, 16s, 854ms), 9'223'372'036, 854'000'000},
        TimespecRow{"PastNanoseconds", At(2262y / 4 / 11, 23h, 47min, 16s, 855ms), 9'223'372'036, 855'000'000},
        TimespecRow{"LastMillisecond", At(9999y / 12 / 31, 23h, 59min, 59s, 999ms), 253'402'300'799, 999'000'000}),
    rows::ByName());

}  // namespace
