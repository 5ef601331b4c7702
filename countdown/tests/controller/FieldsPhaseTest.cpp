// The phase the countdown names for its fields: ticks at that millisecond
// of every second show each new time left, so a window nobody sees can
// tick there (and at the clock's whole seconds) instead of every 10 ms.

#include "CountdownFixture.h"

namespace countdown_test {
namespace {

struct PhaseCase {
    const char* name;
    LocalTime press;
    const char* typed[3];  // "00" each: the end comes from the picker
    TDateTime picked;      // its time of day
    unsigned phase;
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class FieldsPhaseTest : public CountdownTest, public ::testing::WithParamInterface<PhaseCase> {};

// Ticking every millisecond from the press through the end and on: the
// fields a tick shows hold from each phase moment up to the next, where
// they change, so ticks at the phase moments alone show every time left.
// Counting up, they change a millisecond before it.
TEST_P(FieldsPhaseTest, FieldsChangeOnlyAtThePhase) {
    const PhaseCase& c = GetParam();
    clock.Set(c.press);
    Open();
    controls.picker = 38405 + c.picked;
    StartWith(c.typed[0], c.typed[1], c.typed[2]);
    ASSERT_EQ(countdown.FieldsPhase(), c.phase);

    std::string atPhase;  // what the last tick at the phase showed
    int changes = 0;
    for (std::int64_t ms = 1; ms <= 6'000; ++ms) {
        TickAfter(1);
        const unsigned msec = static_cast<unsigned>(clock.Read().Millisecond);
        const bool countingUp = countdown.State().RemainingTime >= 0;
        if (msec == c.phase) {
            changes += !atPhase.empty() && controls.Shown() != atPhase;
            atPhase = controls.Shown();
        } else if (!atPhase.empty() && !(countingUp && msec == (c.phase + 999) % 1000)) {
            ASSERT_EQ(controls.Shown(), atPhase) << ms << " ms after the press";
        }
        EXPECT_EQ(countdown.FieldsPhase(), c.phase);  // the end stays, and so does its phase
    }
    EXPECT_GE(changes, 4);  // down to the end, zeroes, then up
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FieldsPhaseTest,
    ::testing::Values(
        // The end is the press plus the duration, to the millisecond.
        PhaseCase{"TypedDuration", At(14, 0, 0, 231), {"00", "00", "03"}, 0, 232},
        PhaseCase{"TypedDurationAtTheLastMillisecond", At(14, 0, 0, 999), {"00", "00", "03"}, 0, 0},
        // A picked end lies on a whole second unless the picker holds a stop's milliseconds.
        PhaseCase{"PickedEnd", At(14, 0, 0, 500), {"00", "00", "00"}, Hms(14, 0, 3), 1},
        PhaseCase{"PickedEndWithMilliseconds", At(14, 0, 0, 500), {"00", "00", "00"}, Hms(14, 0, 3, 640), 641}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

TEST_F(CountdownTest, StoppedFieldsNameNoPhaseOfTheirOwn) {
    clock.Set(At(14, 0, 0, 231));
    Open();
    EXPECT_EQ(countdown.FieldsPhase(), 0u);
    StartWith("00", "00", "03");
    StartWith("00", "00", "00");  // the stop
    EXPECT_EQ(countdown.FieldsPhase(), 0u);
}

}  // namespace
}  // namespace countdown_test
