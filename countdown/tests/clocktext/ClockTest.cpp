#include "Clock.h"
#include "DateTime.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

namespace {

TEST(DayNumbers, CivilFromDaysInvertsDayNumberOverYearsOneTo9999) {
    const std::int64_t first = DayNumber(1, 1, 1), last = DayNumber(9999, 12, 31);
    for (std::int64_t d = first; d <= last; ++d) {
        const CivilDate c = CivilFromDays(d);
        ASSERT_EQ(DayNumber(static_cast<int>(c.Year), c.Month, c.Day), d) << "day " << d;
        ASSERT_LE(c.Day, DaysInMonth(c.Year, c.Month)) << "day " << d;
    }
}

struct NowRow {
    const char* name;
    LocalTime time;
    double expected;
};

class NowReading : public testing::TestWithParam<NowRow> {};

TEST_P(NowReading, GivesDayNumberPlusTimeOfDay) {
    EXPECT_EQ(Now(SimulatedClock(GetParam().time)), GetParam().expected);
}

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
    [](const auto& info) { return std::string(info.param.name); });

struct BadFieldRow {
    const char* name;
    LocalTime time;
    const char* message;
};

class NowOutOfRange : public testing::TestWithParam<BadFieldRow> {};

TEST_P(NowOutOfRange, RaisesEncodeError) {
    SimulatedClock clock({2005, 2, 22, 9, 58, 14, 0});
    clock.SetRaw(GetParam().time);
    try {
        Now(clock);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

constexpr const char* DateError = "Invalid argument to date encode";
constexpr const char* TimeError = "Invalid argument to time encode";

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
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clock, Feb29InLeapYearIsValid) { EXPECT_NO_THROW(Now(SimulatedClock({2004, 2, 29, 0, 0, 0, 0}))); }

struct AdvanceRow {
    const char* name;
    LocalTime start;
    std::int64_t msecs;
    LocalTime end;
};

class SimulatedAdvance : public testing::TestWithParam<AdvanceRow> {};

TEST_P(SimulatedAdvance, RollsFieldsOver) {
    SimulatedClock clock(GetParam().start);
    clock.Advance(GetParam().msecs);
    const LocalTime t = clock.Read(), e = GetParam().end;
    EXPECT_EQ((std::tuple(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Millisecond)),
              (std::tuple(e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, e.Millisecond)));
}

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
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clock, SimulatedStepsShowInNow) {
    SimulatedClock clock({2005, 2, 22, 0, 0, 0, 0});
    clock.Advance(MSecsPerDay / 4);
    EXPECT_EQ(Now(clock), 38'405.25);
}

TEST(Clock, SystemClockAgreesWithTheCLibrary) {
    const std::time_t before = std::time(nullptr);
    const TDateTime now = Now(SystemClock());
    const std::time_t after = std::time(nullptr);
    tm lo{}, hi{};
    localtime_r(&before, &lo);
    localtime_r(&after, &hi);
    const auto value = [](const tm& t) {
        return DayNumber(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) +
               MSecOfDay(t.tm_hour, t.tm_min, t.tm_sec, 0) / 86'400'000.0;
    };
    EXPECT_GE(now, value(lo));
    EXPECT_LT(now, value(hi) + 1.0 / 86'400.0);
}

}  // namespace
