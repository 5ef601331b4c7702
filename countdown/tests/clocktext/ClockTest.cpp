/*
 * Checks the path from calendar fields to a TDateTime and the steps between the UTC line and a
 * zone's local line. The first tests pin day numbers, then Now over a SimulatedClock, which can be
 * moved, given out-of-range fields or given a zone, so results are known to the last bit. The zone
 * tests share NewYork2026 and the helpers Local and Utc, and centre on the two changes of 2026,
 * where a local time is skipped or shown twice. GridClock is then read on top of a simulated
 * clock. SystemClock is held against the C library, first in the zone of the process and at the
 * end with TZ set to New York.
 */
#include "Clock.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "SimulatedClock.h"
#include "TestSupport.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

TEST(DayNumbers, CivilFromDaysInvertsDayNumberOverYearsOneTo9999) {
    // These bounds are day -693593 and day 2958465, the FirstDay and LastDay rows below, so the
    // loop visits about 3.65 million days. The assertions inside are fatal, so that one wrong rule
    // stops at its first day and does not print a line for each day after it.
    const std::int64_t first = DayNumber(1, 1, 1), last = DayNumber(9999, 12, 31);
    for (std::int64_t d = first; d <= last; ++d) {
        const CivilDate c = CivilFromDays(d);
        ASSERT_EQ(DayNumber(static_cast<int>(c.Year), c.Month, c.Day), d) << "day " << d;
        // The round trip alone would accept 30 February if DayNumber simply added the day to the
        // start of the month, so the day is also held to the length of its month.
        ASSERT_LE(c.Day, DaysInMonth(c.Year, c.Month)) << "day " << d;
    }
}

struct NowRow {
    const char* name;
    LocalTime time;
    // Compared with EXPECT_EQ, with no tolerance, so the value must be the very double Now
    // computes. LastMillisecond is therefore written as a day plus a quotient and not as a rounded
    // decimal.
    double expected;
};

class NowReading : public testing::TestWithParam<NowRow> {};

TEST_P(NowReading, GivesDayNumberPlusTimeOfDay) {
    EXPECT_EQ(Now(SimulatedClock(GetParam().time)), GetParam().expected);
}

// Day 0 is 30 December 1899, and the time of day is a fraction added to the day number. This
// matters before day 0: 06:00 on 29 December 1899 is -1 + 0.25 = -0.75, not the -1.25 that
// counting the fraction away from zero would give.
INSTANTIATE_TEST_SUITE_P(
    Clock, NowReading,
    testing::Values(NowRow{"Epoch", {1899, 12, 30, 0, 0, 0, 0}, 0.0},
                    NowRow{"ReferenceDay", {2005, 2, 22, 0, 0, 0, 0}, 38'405.0},
                    NowRow{"ReferenceDayNoon", {2005, 2, 22, 12, 0, 0, 0}, 38'405.5},
                    NowRow{"LastMillisecond", {2005, 2, 22, 23, 59, 59, 999}, 38'405.0 + 86'399'999.0 / 86'400'000.0},
                    NowRow{"LeapDay2000", {2000, 2, 29, 0, 0, 0, 0}, 36'585.0},
                    NowRow{"BeforeEpochAddsTime", {1899, 12, 29, 6, 0, 0, 0}, -0.75},
                    NowRow{"FirstDay", {1, 1, 1, 0, 0, 0, 0}, -693'593.0},
                    NowRow{"LastDay", {9999, 12, 31, 0, 0, 0, 0}, 2'958'465.0}),
    rows::ByName());

struct BadFieldRow {
    const char* name;
    LocalTime time;
    const char* message;
};

class NowOutOfRange : public testing::TestWithParam<BadFieldRow> {};

TEST_P(NowOutOfRange, RaisesEncodeError) {
    // The clock starts at a valid time and gets the bad fields through SetRaw. Both steps stay
    // outside the try, so an error raised by the set-up fails the test and cannot pass for the one
    // expected from Now.
    SimulatedClock clock({2005, 2, 22, 9, 58, 14, 0});
    clock.SetRaw(GetParam().time);
    try {
        Now(clock);
        // FAIL returns from the test at once. Without it, a Now that accepted the bad fields would
        // let the test pass.
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

constexpr const char* DateError = "Invalid argument to date encode";
constexpr const char* TimeError = "Invalid argument to time encode";

// The fields are tried just past their ranges: month 0 and 13, hour -1 and 24, second 60, and so
// on. Feb29In1900 is refused because a century year is a leap year only when 400 divides it; the
// LeapDay2000 row above is its counterpart. Second60 means that a leap second is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Clock, NowOutOfRange,
    testing::Values(BadFieldRow{"YearZero", {0, 1, 1, 0, 0, 0, 0}, DateError},
                    BadFieldRow{"Year10000", {10'000, 1, 1, 0, 0, 0, 0}, DateError},
                    BadFieldRow{"MonthZero", {2005, 0, 1, 0, 0, 0, 0}, DateError},
                    BadFieldRow{"Month13", {2005, 13, 1, 0, 0, 0, 0}, DateError},
                    BadFieldRow{"DayZero", {2005, 2, 0, 0, 0, 0, 0}, DateError},
                    BadFieldRow{"Feb29InCommonYear", {2005, 2, 29, 0, 0, 0, 0}, DateError},
                    BadFieldRow{"Feb29In1900", {1900, 2, 29, 0, 0, 0, 0}, DateError},
                    BadFieldRow{"April31", {2005, 4, 31, 0, 0, 0, 0}, DateError},
                    // Both wrong: the date is checked first.
                    BadFieldRow{"DateBeforeTime", {2005, 13, 1, 24, 0, 0, 0}, DateError},
                    BadFieldRow{"Hour24", {2005, 2, 22, 24, 0, 0, 0}, TimeError},
                    BadFieldRow{"NegativeHour", {2005, 2, 22, -1, 0, 0, 0}, TimeError},
                    BadFieldRow{"Minute60", {2005, 2, 22, 0, 60, 0, 0}, TimeError},
                    BadFieldRow{"Second60", {2005, 2, 22, 0, 0, 60, 0}, TimeError},
                    BadFieldRow{"Millisecond1000", {2005, 2, 22, 0, 0, 0, 1000}, TimeError}),
    rows::ByName());

// The counterpart of Feb29InCommonYear: it shows that the row fails because of the year 2005 and
// not because 29 February is refused outright.
TEST(Clock, Feb29InLeapYearIsValid) { EXPECT_NO_THROW(Now(SimulatedClock({2004, 2, 29, 0, 0, 0, 0}))); }

struct AdvanceRow {
    const char* name;
    LocalTime start;
    // Negative values move the clock back. The 64 bits are needed: a thousand days are
    // 86'400'000'000 ms.
    std::int64_t msecs;
    LocalTime end;
};

class SimulatedAdvance : public testing::TestWithParam<AdvanceRow> {};

TEST_P(SimulatedAdvance, RollsFieldsOver) {
    SimulatedClock clock(GetParam().start);
    clock.Advance(GetParam().msecs);
    const LocalTime t = clock.Read(), e = GetParam().end;
    // UtcOffset is left out because these rows give none; SimulatedZoneAdvance compares it.
    EXPECT_EQ((std::tuple(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Millisecond)),
              (std::tuple(e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, e.Millisecond)));
}

// A carry has to run through all the fields it reaches, in both directions: one millisecond before
// 1 March 2005 is 28 February 23:59:59.999, and one second before 1 January 2005 00:00:00.500 lies
// in 2004.
INSTANTIATE_TEST_SUITE_P(
    Clock, SimulatedAdvance,
    testing::Values(AdvanceRow{"TenMilliseconds", {2005, 2, 22, 9, 58, 14, 995}, 10, {2005, 2, 22, 9, 58, 15, 5}},
                    AdvanceRow{"Midnight", {2005, 2, 22, 23, 59, 59, 999}, 1, {2005, 2, 23, 0, 0, 0, 0}},
                    AdvanceRow{"EndOfFebruaryCommon", {2005, 2, 28, 12, 0, 0, 0}, MSecsPerDay, {2005, 3, 1, 12, 0, 0, 0}},
                    AdvanceRow{"EndOfFebruaryLeap", {2004, 2, 28, 12, 0, 0, 0}, MSecsPerDay, {2004, 2, 29, 12, 0, 0, 0}},
                    AdvanceRow{"NewYear", {2005, 12, 31, 23, 0, 0, 0}, 3'600'000, {2006, 1, 1, 0, 0, 0, 0}},
                    AdvanceRow{"BackOverMidnight", {2005, 3, 1, 0, 0, 0, 0}, -1, {2005, 2, 28, 23, 59, 59, 999}},
                    AdvanceRow{"BackOverYear", {2005, 1, 1, 0, 0, 0, 500}, -1'000, {2004, 12, 31, 23, 59, 59, 500}},
                    AdvanceRow{"ThousandDays", {2005, 2, 22, 0, 0, 0, 0}, 1'000 * MSecsPerDay, {2007, 11, 19, 0, 0, 0, 0}}),
    rows::ByName());

TEST(Clock, SimulatedStepsShowInNow) {
    SimulatedClock clock({2005, 2, 22, 0, 0, 0, 0});
    // A quarter of a day is 21'600'000 ms, or 06:00. The fraction 0.25 is exact in binary, so the
    // result can be compared without a tolerance.
    clock.Advance(MSecsPerDay / 4);
    EXPECT_EQ(Now(clock), 38'405.25);
}

TEST(Clock, SystemClockAgreesWithTheCLibrary) {
    // The reading is bracketed between two calls of the C library, since the time goes on while
    // the test runs and no single value could be expected.
    const std::time_t before = std::time(nullptr);
    const TDateTime now = Now(SystemClock());
    const std::time_t after = std::time(nullptr);
    tm lo{}, hi{};
    localtime_r(&before, &lo);
    localtime_r(&after, &hi);
    // Turns a broken-down time into the scale of Now. The C library counts years from 1900 and
    // months from 0, hence the two additions.
    const auto value = [](const tm& t) {
        return DayNumber(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) +
               MSecOfDay(t.tm_hour, t.tm_min, t.tm_sec, 0) / 86'400'000.0;
    };
    EXPECT_GE(now, value(lo));
    // std::time drops the fraction of the second, while Now keeps its milliseconds. With Now at
    // 12:00:00.700 and `after` at 12:00:00, the bound has to be 12:00:01, so one second is added.
    EXPECT_LT(now, value(hi) + 1.0 / 86'400.0);
}

// ---- offsets from UTC and the zone's changes

constexpr std::int64_t Hour = 3'600'000;

// A time on the local line, and on the UTC one.
constexpr WallTime Local(int year, int month, int day, int h, int m, int s = 0) {
    // Day numbers count from 30 December 1899 and not from 1970, so the milliseconds are added to
    // DateTimeEpoch.
    return DateTimeEpoch + std::chrono::milliseconds{DayNumber(year, month, day) * MSecsPerDay + MSecOfDay(h, m, s, 0)};
}
constexpr Instant Utc(int year, int month, int day, int h, int m, int s = 0) {
    // At an offset of 0 the local and the UTC line show the same fields, so the sum in Local
    // serves for both.
    return UtcAt(Local(year, month, day, h, m, s), 0);
}

struct ZoneAdvanceRow {
    const char* name;
    // Given without an offset: the clock has to find it from its zone. A time shown twice is taken
    // at its first showing, which AutumnShowsAnHourTwice relies on.
    LocalTime start;
    std::int64_t msecs;  // of real time
    LocalTime end;       // with its offset
};

class SimulatedZoneAdvance : public testing::TestWithParam<ZoneAdvanceRow> {};

TEST_P(SimulatedZoneAdvance, FollowsTheOffset) {
    SimulatedClock clock(GetParam().start, NewYork2026());
    clock.Advance(GetParam().msecs);
    const LocalTime t = clock.Read(), e = GetParam().end;
    EXPECT_EQ((std::tuple(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Millisecond, t.UtcOffset)),
              (std::tuple(e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, e.Millisecond, e.UtcOffset)));
}

// In 2026 New York goes from -5 to -4 hours at 07:00 UTC on 8 March and back at 06:00 UTC on 1
// November. Advance counts real time, so the local fields jump: 01:59:59.999 is followed by 03:00
// in spring and by 01:00 in autumn. AutumnDayHas25Hours starts at 04:00 UTC, and 25 hours later it
// is 05:00 UTC, which is midnight at -5 hours.
INSTANTIATE_TEST_SUITE_P(
    Clock, SimulatedZoneAdvance,
    testing::Values(
        ZoneAdvanceRow{"Control_NoChange", {2026, 1, 10, 12, 0, 0, 0}, Hour, {2026, 1, 10, 13, 0, 0, 0, -5 * 3600}},
        ZoneAdvanceRow{"SpringSkipsAnHour", {2026, 3, 8, 1, 59, 59, 999}, 1, {2026, 3, 8, 3, 0, 0, 0, -4 * 3600}},
        ZoneAdvanceRow{"AutumnShowsAnHourTwice", {2026, 11, 1, 1, 59, 59, 999}, 1,
                       {2026, 11, 1, 1, 0, 0, 0, -5 * 3600}},
        ZoneAdvanceRow{"BackOverTheSpringJump", {2026, 3, 8, 3, 0, 0, 0}, -1, {2026, 3, 8, 1, 59, 59, 999, -5 * 3600}},
        ZoneAdvanceRow{"AutumnDayHas25Hours", {2026, 11, 1, 0, 0, 0, 0}, 25 * Hour,
                       {2026, 11, 2, 0, 0, 0, 0, -5 * 3600}}),
    rows::ByName());

struct LocalRow {
    const char* name;
    WallTime local;
    // Empty for a skipped time, and two entries for a time shown twice. The vectors are compared
    // whole, so the order counts too: the earlier instant comes first.
    std::vector<Instant> instants;  // every instant showing it
    Instant taken;                  // LocalToUtc
};

class LocalTimesOfAZone : public testing::TestWithParam<LocalRow> {};

TEST_P(LocalTimesOfAZone, HaveTheirInstants) {
    // The clock serves here for its zone; its own time, 1 January, plays no part in the expected
    // values.
    const SimulatedClock clock({2026, 1, 1, 0, 0, 0, 0}, NewYork2026());
    EXPECT_EQ(InstantsOfLocal(GetParam().local, clock), GetParam().instants);
    EXPECT_EQ(LocalToUtc(GetParam().local, clock), GetParam().taken);
}

// SpringLastBefore and SpringFirstAfter are an hour and a second apart on the local line but one
// second apart in UTC. The skipped 02:30 between them has no instant, yet LocalToUtc still gives
// one: 02:30 plus 5 hours is 07:30 UTC, which the zone shows as 03:30.
INSTANTIATE_TEST_SUITE_P(
    Clock, LocalTimesOfAZone,
    testing::Values(
        LocalRow{"Control_Winter", Local(2026, 1, 10, 12, 0),
                 {Utc(2026, 1, 10, 17, 0)}, Utc(2026, 1, 10, 17, 0)},
        LocalRow{"Summer", Local(2026, 7, 1, 12, 0), {Utc(2026, 7, 1, 16, 0)}, Utc(2026, 7, 1, 16, 0)},
        // Skipped: at the offset before the change, 02:30 EST.
        LocalRow{"SpringSkipped", Local(2026, 3, 8, 2, 30), {}, Utc(2026, 3, 8, 7, 30)},
        LocalRow{"SpringLastBefore", Local(2026, 3, 8, 1, 59, 59),
                 {Utc(2026, 3, 8, 6, 59, 59)}, Utc(2026, 3, 8, 6, 59, 59)},
        LocalRow{"SpringFirstAfter", Local(2026, 3, 8, 3, 0), {Utc(2026, 3, 8, 7, 0)}, Utc(2026, 3, 8, 7, 0)},
        // Shown twice: EDT first, then EST; taken at the first.
        LocalRow{"AutumnTwice", Local(2026, 11, 1, 1, 30),
                 {Utc(2026, 11, 1, 5, 30), Utc(2026, 11, 1, 6, 30)}, Utc(2026, 11, 1, 5, 30)},
        LocalRow{"AutumnAfter", Local(2026, 11, 1, 2, 0), {Utc(2026, 11, 1, 7, 0)}, Utc(2026, 11, 1, 7, 0)}),
    rows::ByName());

TEST(Clock, SimulatedSetTakesTheFirstShowingAndMendsASkippedTime) {
    // The constructor follows the same rule as Set: 01:30 comes twice on this day, and the offset
    // of -4 hours marks the first showing.
    SimulatedClock clock({2026, 11, 1, 1, 30, 0, 0}, NewYork2026());
    EXPECT_EQ(clock.Read().UtcOffset, -4 * 3600);
    clock.Set({2026, 3, 8, 2, 30, 0, 0});
    const LocalTime t = clock.Read();
    EXPECT_EQ((std::tuple(t.Hour, t.Minute, t.UtcOffset)), (std::tuple(3, 30, -4 * 3600)));
}

TEST(Clock, SimulatedSetZoneKeepsTheInstant) {
    SimulatedClock clock({2026, 1, 10, 6, 0, 0, 0}, NewYork2026());
    const unsigned version = clock.ZoneVersion();
    clock.SetZone({{{}, 9 * 3600}});
    const LocalTime t = clock.Read();
    // 06:00 at -5 hours is 11:00 UTC, and 11:00 UTC at +9 hours is 20:00 on the same day.
    EXPECT_EQ((std::tuple(t.Day, t.Hour, t.Minute, t.UtcOffset)), (std::tuple(10, 20, 0, 9 * 3600)));
    // Just the difference is tested: a caller may compare two versions to learn of a change, but
    // may not rely on their values.
    EXPECT_NE(clock.ZoneVersion(), version);
}

// Each move of a simulated clock is a step, told to whatever waits on it.
TEST(Clock, SimulatedMovesAreStepsToldToWhatWaits) {
    SimulatedClock clock({2026, 1, 10, 6, 0, 0, 0});
    int steps = 0;
    clock.SetOnStep([&] { ++steps; });
    clock.Advance(5);
    clock.Set({2026, 1, 10, 5, 0, 0, 0});
    clock.SetRaw({2026, 1, 10, 24, 0, 0, 0});
    clock.SetZone({{{}, 3600}});
    // One step for each call: forward, back, to fields that Now would refuse (hour 24), and to
    // another zone, which leaves the instant alone but changes the local time.
    EXPECT_EQ(steps, 4);
}

struct GridRow {
    const char* name;
    unsigned grid;
    int msec, read;  // the clock's milliseconds, and as the grid reads them
};

class GridClockReads : public testing::TestWithParam<GridRow> {};

TEST_P(GridClockReads, RoundedDownToTheGrid) {
    SimulatedClock clock({2026, 1, 10, 6, 0, 59, GetParam().msec}, NewYork2026());
    const GridClock grid(clock, GetParam().grid);
    const LocalTime t = grid.Read();
    EXPECT_EQ((std::tuple(t.Minute, t.Second, t.Millisecond, t.UtcOffset)),
              (std::tuple(0, 59, GetParam().read, -5 * 3600)));
}

// The milliseconds go down to a multiple of the grid: 237 - 7 = 230 on a grid of 10, and 999
// becomes 0 on a grid of 1'000. The second stays 59 throughout. A grid of 7 is not applied: the
// reading stays 237, where rounding within the second would give 231.
INSTANTIATE_TEST_SUITE_P(
    Clock, GridClockReads,
    testing::Values(GridRow{"Control_OnAPoint", 10, 230, 230}, GridRow{"BetweenPoints", 10, 237, 230},
                    GridRow{"LastMillisecond", 10, 999, 990}, GridRow{"WholeSeconds", 1'000, 999, 0},
                    // A grid that divides no second would split the local one from the UTC one.
                    GridRow{"NotADivisorOfASecond", 7, 237, 237}),
    rows::ByName());

TEST(Clock, GridClockTellsTheZoneOfTheClockItReads) {
    SimulatedClock clock({2026, 1, 10, 6, 0, 0, 0}, NewYork2026());
    const GridClock grid(clock, 10);
    const unsigned version = grid.ZoneVersion();
    // The zone changes after the grid clock was built, so the test fails if GridClock keeps a copy
    // of the zone or of its version.
    clock.SetZone({{{}, 9 * 3600}});
    EXPECT_NE(grid.ZoneVersion(), version);
    EXPECT_EQ(grid.UtcOffsetAt(Instant{}), 9 * 3600);
}

// The zone of the C library (TZ), for one test.
class SystemZone : public testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the setenv below may invalidate the pointer
        // getenv returned.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "America/New_York", 1);
        // localtime_r need not look at TZ again by itself; tzset makes the new value take effect.
        tzset();
        const char* file = "/usr/share/zoneinfo/America/New_York";
        // Without the zone file the C library would take the name for UTC, and the offsets would
        // fail for no fault of the clock. TearDown still runs after a skip, so TZ is restored in
        // this case too.
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "not installed: the zone file " << file << " (Debian's tzdata)";
    }
    void TearDown() override {
        // An unset TZ and an empty one differ: unset means the system's default zone, empty means
        // UTC. The optional keeps the two apart.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(SystemZone, OffsetsAreTheCLibrarys) {
    const SystemClock clock;
    // Fatal, because the checks below say nothing if the zone did not take effect.
    ASSERT_EQ(clock.UtcOffsetAt(Utc(2026, 1, 10, 12, 0)), -5 * 3600);
    // Two pairs of instants one second apart, on either side of each change: the new offset holds
    // from the very second of the change.
    EXPECT_EQ(clock.UtcOffsetAt(Utc(2026, 3, 8, 6, 59, 59)), -5 * 3600);
    EXPECT_EQ(clock.UtcOffsetAt(Utc(2026, 3, 8, 7, 0)), -4 * 3600);
    EXPECT_EQ(clock.UtcOffsetAt(Utc(2026, 11, 1, 5, 59, 59)), -4 * 3600);
    EXPECT_EQ(clock.UtcOffsetAt(Utc(2026, 11, 1, 6, 0)), -5 * 3600);
    // The same rules as the simulated zone of the tests.
    const SimulatedClock simulated({2026, 1, 1, 0, 0, 0, 0}, NewYork2026());
    EXPECT_EQ(LocalToUtc(Local(2026, 3, 8, 2, 30), clock), LocalToUtc(Local(2026, 3, 8, 2, 30), simulated));
    EXPECT_EQ(InstantsOfLocal(Local(2026, 11, 1, 1, 30), clock),
              InstantsOfLocal(Local(2026, 11, 1, 1, 30), simulated));

    const std::time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, the same unit and sign as UtcOffset.
    EXPECT_EQ(clock.Read().UtcOffset, local.tm_gmtoff);
}

}  // namespace
