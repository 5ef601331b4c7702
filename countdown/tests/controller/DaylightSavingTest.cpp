// The countdown across a change of daylight saving, and across the zone set
// anew while it runs: the remaining time is real time, while the window
// shows local time. New York's two nights of 2026 stand for every zone that
// changes; Seoul and UTC for those that do not.

#include "CountdownFixture.h"
#include "NamedRows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace countdown_test {
namespace {

using rows::PrintTo;

const SimulatedZone Seoul = {{{}, 9 * 3600}};

constexpr LocalTime On(int year, int month, int day, int h, int m, int s) { return {year, month, day, h, m, s, 0}; }

// A countdown on a clock of its own zone.
class ZonedCountdown {
public:
    ZonedCountdown(const LocalTime& start, SimulatedZone zone) : clock(start, std::move(zone)) {
        countdown.FormCreate();
        countdown.Timer1Timer();
    }
    // Real seconds later, as ticks see them.
    void TickAfterSeconds(int seconds) {
        clock.Advance(seconds * 1'000LL);
        countdown.Timer1Timer();
    }
    void Press() { countdown.Button1Click(); }
    const CountdownState& State() const { return countdown.State(); }

    SimulatedClock clock;
    FakeControls controls;
    TFormatSettings settings = ReferenceSettings();
    Countdown countdown{clock, controls, settings};
};

// "00,00,SS" for a remaining time of under a minute.
std::string Seconds(int s) { return std::string("00,00,") + (s < 10 ? "0" : "") + std::to_string(s); }

struct DurationCase {
    const char* name;
    SimulatedZone zone;
    LocalTime start;
};

class TypedDurationAcrossTheNight : public ::testing::TestWithParam<DurationCase> {};

// Regression: the remaining time was the difference of local times, so at
// 3:00 on the spring night 00 00 20 jumped to 00 59 46 and counted up, and
// on the autumn night it ended an hour late.
TEST_P(TypedDurationAcrossTheNight, EndsThatMuchRealTimeAfterThePress) {
    ZonedCountdown c(GetParam().start, GetParam().zone);
    c.controls.Type("00", "00", "20");
    c.Press();
    ASSERT_EQ(c.controls.Shown(), "00,00,20");
    for (int s = 1; s <= 22; ++s) {
        c.TickAfterSeconds(1);
        ASSERT_EQ(c.controls.Shown(), Seconds(s <= 20 ? 20 - s : s - 20)) << s << " s after the press";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, TypedDurationAcrossTheNight,
    ::testing::Values(DurationCase{"Control_Utc", {}, On(2026, 3, 8, 1, 59, 52)},
                      DurationCase{"Seoul", Seoul, On(2026, 3, 8, 1, 59, 52)},
                      // 8 s in, the clock shows 3:00:00.
                      DurationCase{"NewYorkSpring", NewYork2026(), On(2026, 3, 8, 1, 59, 52)},
                      // 8 s in, the clock shows 1:00:00 again.
                      DurationCase{"NewYorkAutumn", NewYork2026(), On(2026, 11, 1, 1, 59, 52)}),
    rows::ByName());

TEST(DaylightSaving, ClockShowsLocalTimeAcrossTheJump) {
    ZonedCountdown c(On(2026, 3, 8, 1, 59, 52), NewYork2026());
    EXPECT_EQ(c.controls.clockText, AnsiString(KoreanAM) + " 1:59:52");
    c.TickAfterSeconds(8);
    EXPECT_EQ(c.controls.clockText, AnsiString(KoreanAM) + " 3:00:00");
    EXPECT_EQ(c.State().CurrentOffset, -4 * 3600);
}

struct PickedCase {
    const char* name;
    SimulatedZone zone;
    LocalTime start;
    int aheadSeconds;  // real seconds the clock runs on from start before the press
    TDateTime picked;
    const char* shown;      // at the press
    TDateTime endOfDay;     // the end's local time of day, as the picker shows it
    int endOffsetHours;     // the end's offset from UTC
};

class PickedEndAcrossTheNight : public ::testing::TestWithParam<PickedCase> {};

TEST_P(PickedEndAcrossTheNight, IsTheNextMomentOfThePickedTimeOfDay) {
    const PickedCase& p = GetParam();
    ZonedCountdown c(p.start, p.zone);
    c.TickAfterSeconds(p.aheadSeconds);
    c.controls.picker = 38405 + p.picked;  // the user sets the picker
    c.Press();

    EXPECT_EQ(c.controls.Shown(), p.shown);
    EXPECT_NEAR(c.State().EndTime - std::floor(c.State().EndTime), p.endOfDay, 1e-9);
    EXPECT_NEAR(c.controls.picker, 38405 + p.endOfDay, 1e-9);
    EXPECT_EQ(c.State().EndOffset, p.endOffsetHours * 3600);

    // It ends after that much real time.
    const std::int64_t left = std::llround(-c.State().RemainingTime * 86'400);
    c.TickAfterSeconds(static_cast<int>(left));
    EXPECT_EQ(c.controls.Shown(), "00,00,00");
    c.TickAfterSeconds(1);
    EXPECT_EQ(c.controls.Shown(), "00,00,01");
}

INSTANTIATE_TEST_SUITE_P(
    Zones, PickedEndAcrossTheNight,
    ::testing::Values(
        PickedCase{"Control_Seoul", Seoul, On(2026, 3, 8, 1, 59, 54), 0, Hms(3, 0, 10), "01,00,16", Hms(3, 0, 10), 9},
        // Regression: 16 s before it the fields showed 01:00:15.
        PickedCase{"SpringAfterTheJump", NewYork2026(), On(2026, 3, 8, 1, 59, 54), 0, Hms(3, 0, 10), "00,00,16",
                   Hms(3, 0, 10), -4},
        PickedCase{"SpringBeforeTheJump", NewYork2026(), On(2026, 3, 8, 1, 59, 54), 0, Hms(1, 59, 59), "00,00,05",
                   Hms(1, 59, 59), -5},
        // 02:30 never shows that night: it is 02:30 EST, which shows as 03:30.
        PickedCase{"SpringSkippedTime", NewYork2026(), On(2026, 3, 8, 1, 59, 54), 0, Hms(2, 30, 0), "00,30,06",
                   Hms(3, 30, 0), -4},
        // 01:30 shows twice: first in EDT.
        PickedCase{"AutumnTwiceShownTimeFirstShowing", NewYork2026(), On(2026, 11, 1, 0, 59, 50), 0, Hms(1, 30, 0),
                   "00,30,10", Hms(1, 30, 0), -4},
        // Its first showing has passed: the next moment of 01:30 is in EST.
        PickedCase{"AutumnTwiceShownTimeSecondShowing", NewYork2026(), On(2026, 11, 1, 1, 45, 0), 0, Hms(1, 30, 0),
                   "00,45,00", Hms(1, 30, 0), -5},
        // Both showings have passed: tomorrow's.
        PickedCase{"AutumnTwiceShownTimeBothPassed", NewYork2026(), On(2026, 11, 1, 1, 45, 0), 3'600, Hms(1, 30, 0),
                   "23,45,00", Hms(1, 30, 0), -5},
        PickedCase{"AutumnAfterTheChange", NewYork2026(), On(2026, 11, 1, 1, 45, 0), 0, Hms(2, 30, 0), "01,45,00",
                   Hms(2, 30, 0), -5}),
    rows::ByName());

TEST(DaylightSaving, StopAfterTheJumpShowsZeroesAndThePress) {
    ZonedCountdown c(On(2026, 3, 8, 1, 59, 52), NewYork2026());
    c.controls.Type("00", "05", "00");
    c.Press();
    c.TickAfterSeconds(13);  // 3:00:05 EDT
    c.Press();

    EXPECT_FALSE(c.State().Running);
    EXPECT_EQ(c.controls.Shown(), "00,00,00");
    EXPECT_NEAR(c.controls.picker, 38405 + Hms(3, 0, 5), 1e-9);
    EXPECT_EQ(c.State().RemainingTime, 0.0);
}

// Where the zone does not change, every text is what the local
// difference gives, to the byte, as it always was.
TEST(DaylightSaving, ZonesWithoutChangesShowWhatUtcShows) {
    ZonedCountdown utc(On(2026, 3, 8, 23, 59, 30), {}), seoul(On(2026, 3, 8, 23, 59, 30), Seoul);
    for (ZonedCountdown* c : {&utc, &seoul}) {
        c->controls.Type("00", "01", "00");
        c->Press();
    }
    for (int ms = 0; ms < 90'000; ms += 7) {
        for (ZonedCountdown* c : {&utc, &seoul}) {
            c->clock.Advance(7);
            c->countdown.Timer1Timer();
        }
        ASSERT_EQ(utc.controls.Shown(), seoul.controls.Shown()) << ms;
        ASSERT_EQ(utc.controls.clockText, seoul.controls.clockText) << ms;
        ASSERT_EQ(utc.State().RemainingTime, seoul.State().RemainingTime) << ms;
    }
}

// ---- the zone set anew while the clock runs (a laptop that travels)

struct ZoneChangeCase {
    const char* name;
    SimulatedZone from;
    LocalTime start;        // in `from`
    const char* typed[3];   // "00" "00" "00": the end is picked
    TDateTime picked;
    int secondsBefore;      // real seconds from the press to the change
    SimulatedZone to;
    const char* shown;      // at the first tick after the change
    TDateTime endOfDay;     // the end's local time of day in `to`, as the picker shows it
    int endOffsetHours;
};

class ZoneChangeWhileRunning : public ::testing::TestWithParam<ZoneChangeCase> {};

// Regression: the end kept the old zone's local time, so after Seoul gave
// way to New York a picked end came when Edit1 showed another time.
TEST_P(ZoneChangeWhileRunning, EndsWhenTheClockShowsTheEnd) {
    const ZoneChangeCase& p = GetParam();
    ZonedCountdown c(p.start, p.from);
    c.controls.Type(p.typed[0], p.typed[1], p.typed[2]);
    c.controls.picker = 38405 + p.picked;
    c.Press();
    c.TickAfterSeconds(p.secondsBefore);
    c.clock.SetZone(p.to);
    c.TickAfterSeconds(0);

    EXPECT_EQ(c.controls.Shown(), p.shown);
    EXPECT_NEAR(c.controls.picker, 38405 + p.endOfDay, 1e-9);
    EXPECT_EQ(c.State().EndOffset, p.endOffsetHours * 3600);

    const std::int64_t left = std::llround(-c.State().RemainingTime * 86'400);
    c.TickAfterSeconds(static_cast<int>(left));
    EXPECT_EQ(c.controls.Shown(), "00,00,00");
    EXPECT_EQ(c.controls.clockText, TimeToStr(p.endOfDay, c.settings));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneChangeWhileRunning,
    ::testing::Values(
        // The zone set anew to what it was, as when the mount table changes
        // for another reason: nothing moves.
        ZoneChangeCase{"Control_SameZone", NewYork2026(), On(2026, 1, 10, 6, 0, 0), {"00", "00", "00"},
                       Hms(7, 0, 0), 60, NewYork2026(), "00,59,00", Hms(7, 0, 0), -5},
        // 20:00 in Seoul is 06:00 in New York: 07:00 is tomorrow in the
        // one, within the hour in the other.
        ZoneChangeCase{"PickedComesSooner", Seoul, On(2026, 1, 10, 20, 0, 0), {"00", "00", "00"}, Hms(7, 0, 0), 60,
                       NewYork2026(), "00,59,00", Hms(7, 0, 0), -5},
        // The change moved today's 07:00 into the past: the clock has not
        // shown it, so the end is tomorrow's.
        ZoneChangeCase{"PickedMovedIntoThePast", NewYork2026(), On(2026, 1, 10, 6, 0, 0), {"00", "00", "00"},
                       Hms(7, 0, 0), 60, Seoul, "10,59,00", Hms(7, 0, 0), 9},
        // Real time: the end stays an hour after the press, 07:00 in New York.
        ZoneChangeCase{"TypedDurationKeepsItsInstant", Seoul, On(2026, 1, 10, 20, 0, 0), {"01", "00", "00"}, 0, 60,
                       NewYork2026(), "00,59,00", Hms(7, 0, 0), -5},
        // New York's 02:30 of the spring night never shows: as at a press,
        // 02:30 EST, which shows as 03:30 EDT.
        ZoneChangeCase{"PickedTimeTheNewZoneSkips", Seoul, On(2026, 3, 8, 15, 50, 0), {"00", "00", "00"},
                       Hms(2, 30, 0), 60, NewYork2026(), "00,39,00", Hms(3, 30, 0), -4},
        // 01:30 shows twice on the autumn night: its first showing, EDT.
        ZoneChangeCase{"PickedTimeTheNewZoneShowsTwice", Seoul, On(2026, 11, 1, 13, 50, 0), {"00", "00", "00"},
                       Hms(1, 30, 0), 60, NewYork2026(), "00,39,00", Hms(1, 30, 0), -4},
        // Past its first showing (01:41 EDT): the second, EST.
        ZoneChangeCase{"PickedTimeTheNewZoneShowsTwiceFirstPassed", Seoul, On(2026, 11, 1, 14, 40, 0),
                       {"00", "00", "00"}, Hms(1, 30, 0), 60, NewYork2026(), "00,49,00", Hms(1, 30, 0), -5}),
    rows::ByName());

// An end the count has reached stays reached: the count goes on up from it,
// rather than down to the next 20:00:30 of the new zone.
TEST(ZoneChange, ReachedPickedEndStaysReached) {
    ZonedCountdown c(On(2026, 1, 10, 20, 0, 0), Seoul);
    c.controls.picker = 38405 + Hms(20, 0, 30);
    c.Press();
    c.TickAfterSeconds(40);
    ASSERT_EQ(c.controls.Shown(), "00,00,10");
    c.clock.SetZone(NewYork2026());
    c.TickAfterSeconds(0);
    EXPECT_EQ(c.controls.Shown(), "00,00,10");
    EXPECT_NEAR(c.controls.picker, 38405 + Hms(6, 0, 30), 1e-9);
    c.TickAfterSeconds(5);
    EXPECT_EQ(c.controls.Shown(), "00,00,15");
}

// Stopped, the picker holds the user's next end and is left alone; Edit1
// and a later stop are the new zone's.
TEST(ZoneChange, StoppedShowsTheNewZoneFromTheNextTick) {
    ZonedCountdown c(On(2026, 1, 10, 20, 0, 0), Seoul);
    c.controls.picker = 38405 + Hms(21, 0, 0);
    c.clock.SetZone(NewYork2026());
    c.TickAfterSeconds(0);
    EXPECT_EQ(c.controls.clockText, AnsiString(KoreanAM) + " 6:00:00");
    EXPECT_NEAR(c.controls.picker, 38405 + Hms(21, 0, 0), 1e-9);

    c.controls.Type("00", "05", "00");
    c.Press();
    c.TickAfterSeconds(2);
    c.Press();
    EXPECT_NEAR(c.controls.picker, 38405 + Hms(6, 0, 2), 1e-9);
    EXPECT_EQ(c.controls.Shown(), "00,00,00");
}

}  // namespace
}  // namespace countdown_test
