// When what the countdown shows changes next, as it names it: ticks at
// every millisecond show each change at the instant it names, and nothing
// between, so a window that wakes only then shows what ticks every 10 ms
// of the old design showed.

#include "CountdownFixture.h"
#include "NamedRows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace countdown_test {
namespace {

using rows::PrintTo;

// Ticks at every millisecond from now for `span` ms; returns "" when at
// every instant the change the countdown names next is the next one that
// the ticks show, else where it is not.
std::string NamedChangesAsShown(SimulatedClock& clock, Countdown& countdown, const FakeControls& controls,
                                std::int64_t span) {
    using std::chrono::milliseconds;
    std::vector<std::string> shown;
    std::vector<std::int64_t> named;  // ms after the start
    const Instant from = InstantOf(clock.Read());
    for (std::int64_t t = 0; t <= span; ++t) {
        if (t > 0) clock.Advance(1);
        countdown.Timer1Timer();
        shown.push_back(controls.clockText.str() + " " + controls.Shown());
        named.push_back((countdown.NextChange(from + milliseconds{t}) - from).count());
        if (named.back() <= t || named.back() > t + 1'000)
            return "at +" + std::to_string(t) + " ms the next change is named outside the second to come";
    }
    // Backwards, the next change the ticks showed; none is known in the
    // last second, where the one named must lie past the span.
    std::int64_t next = -1;
    for (std::int64_t t = span; t >= 0; --t) {
        if (t < span && shown[t + 1] != shown[t]) next = t + 1;
        const bool right = next < 0 ? named[t] > span : named[t] == next;
        if (!right)
            return "at +" + std::to_string(t) + " ms (" + shown[t] + ") the next change named is +" +
                   std::to_string(named[t]) + " ms, shown +" + std::to_string(next);
    }
    return "";
}

// A typed duration ends at the press's millisecond, so the fields move on
// there, half a second or a millisecond from the clock's seconds: every
// phase of a second, through the end and on as they count up.
TEST_F(CountdownTest, NamesEachChangeOfATypedDurationAtEveryPhaseOfTheEnd) {
    for (int phase = 0; phase < 1'000; ++phase) {
        clock.Set(At(14, 0, 0, phase));
        Open();
        StartWith("00", "00", "01");  // down, the zeroes, and up twice
        const std::string fault = NamedChangesAsShown(clock, countdown, controls, 2'100);
        ASSERT_EQ(fault, "") << "the end's millisecond " << phase;
        StartWith("00", "00", "00");  // the stop
    }
}

struct NamedCase {
    const char* name;
    LocalTime start;
    SimulatedZone zone;
    const char* typed[3];  // "00" each: the end comes from the picker, or none
    bool starts;           // whether 시작 is pressed
    std::int64_t span;     // ms of ticks
};

class NextChange : public ::testing::TestWithParam<NamedCase> {};

TEST_P(NextChange, IsTheNextOneTicksShow) {
    const NamedCase& c = GetParam();
    SimulatedClock zoned(c.start, c.zone);
    FakeControls shown;
    const TFormatSettings settings = ReferenceSettings();
    Countdown countdown(zoned, shown, settings);
    countdown.FormCreate();
    countdown.Timer1Timer();
    shown.picker = 38405 + Hms(c.start.Hour, c.start.Minute, c.start.Second + 3);
    if (c.starts) {
        shown.Type(c.typed[0], c.typed[1], c.typed[2]);
        countdown.Button1Click();
    }
    EXPECT_EQ(NamedChangesAsShown(zoned, countdown, shown, c.span), "");
}

INSTANTIATE_TEST_SUITE_P(
    Countdowns, NextChange,
    ::testing::Values(
        // Stopped, only the clock's seconds.
        NamedCase{"Control_Stopped", At(14, 0, 0, 400), {}, {"00", "00", "00"}, false, 3'000},
        // A picked end lies on a second: the fields move on a millisecond
        // after the clock counting down, with it counting up.
        NamedCase{"PickedEnd", At(14, 0, 0, 400), {}, {"00", "00", "00"}, true, 6'000},
        // An hour is no second longer across the spring night's jump.
        NamedCase{"AcrossTheSpringNight", {2026, 3, 8, 1, 59, 58, 250}, NewYork2026(), {"00", "00", "04"}, true, 6'000}),
    rows::ByName());

}  // namespace
}  // namespace countdown_test
