// The timer on its grid: where it ticks for what is due, on the system's
// real-time alarm and on one the tests hold, which stands for a clock that
// is set (the machine's clock is never set here).
#include "ComponentTest.h"
#include "Errors.h"
#include "Exceptions.h"
#include "NamedRows.h"
#include "TestForm.h"
#include "Timer.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace std::chrono;
using rows::PrintTo;

// An instant `ms` milliseconds after 1970.
constexpr Instant At(std::int64_t ms) { return Instant{milliseconds{ms}}; }

struct PointRow {
    const char* name;
    std::int64_t now, due;
    unsigned interval;
    std::int64_t point;
};

class TickPointOf : public ::testing::TestWithParam<PointRow> {};

TEST_P(TickPointOf, IsTheFirstPointAtOrAfterWhatIsDue) {
    EXPECT_EQ(TickPoint(At(GetParam().now), At(GetParam().due), GetParam().interval), At(GetParam().point));
}

INSTANTIATE_TEST_SUITE_P(
    Timer, TickPointOf,
    ::testing::Values(PointRow{"Control_NextSecond", 1'000'003, 1'001'000, 10, 1'001'000},
                      PointRow{"BetweenPoints", 1'000'003, 1'000'231, 10, 1'000'240},
                      // The point of the change itself: ticks every 10 ms showed it there.
                      PointRow{"OnAPoint", 1'000'003, 1'000'230, 10, 1'000'230},
                      // Due before the next point: no sooner than it.
                      PointRow{"DueAtOnce", 1'000'003, 1'000'004, 10, 1'000'010},
                      // Regression guard: an instant already past (a clock the timer
                      // does not run on) ticks at every point, never in a loop.
                      PointRow{"DueInThePast", 1'000'003, 5, 10, 1'000'010},
                      PointRow{"NowOnAPointTicksAtTheNext", 1'000'000, 1'000'000, 10, 1'000'010},
                      PointRow{"BeforeTheEpoch", -3, 1, 10, 10},
                      PointRow{"AnIntervalThatDividesNoSecond", 1'000'003, 1'000'004, 1'500, 1'000'500}),
    rows::ByName());

// An alarm whose clock the test holds, which goes off when told.
class HeldAlarm final : public Alarm {
public:
    explicit HeldAlarm(Instant& now) : now_(now) {}
    Instant Now() const override { return now_; }
    Arming Arm(Instant t) override {
        at = t;
        if (whileArm) std::exchange(whileArm, nullptr)();
        return std::exchange(answer, Arming::OnWallClock);
    }
    void Disarm() override { at.reset(); }
    // The instant came, or the clock was set (a read of ECANCELED).
    void GoesOff() {
        at.reset();
        GoOff();
    }
    std::optional<Instant> at;
    Arming answer = Arming::OnWallClock;  // to the next arming
    std::function<void()> whileArm;   // once, as the next arming is made

private:
    Instant& now_;
};

class TimerTest : public ComponentTest {
protected:
    // A 10 ms timer of the test owner on a held alarm, its owner due at `due`.
    void Make() {
        timer = new TTimer(owner.get());
        auto held = std::make_unique<HeldAlarm>(now);
        alarm = held.get();
        timer->SetAlarm(std::move(held));
        timer->SetInterval(10);
        timer->SetNextChange([this](Instant) { return due; });
        timer->SetOnTimer([this](TObject*) {
            ticks.push_back(now);
            if (onTick) onTick();
        });
    }

    Instant now = At(1'700'000'000'003), due = At(1'700'000'001'000);
    TTimer* timer = nullptr;  // the test owner's
    HeldAlarm* alarm = nullptr;
    std::vector<Instant> ticks;
    std::function<void()> onTick;
};

TEST_F(TimerTest, ArmsForWhatIsDueAndAgainAtEachTick) {
    Make();
    EXPECT_EQ(alarm->at, due);
    now = due + 2ms;
    due += 231ms;
    alarm->GoesOff();
    EXPECT_EQ(ticks, std::vector<Instant>{now});
    EXPECT_EQ(alarm->at, due + 9ms);  // the point at or after it
}

// Regression guard: ECANCELED. A clock set back an hour leaves the alarm
// an hour ahead; it goes off at once, and the tick reads the clock as it is
// and arms from there, once.
TEST_F(TimerTest, AClockSetTicksAtOnceAndArmsFromTheNewTime) {
    Make();
    now -= 1h;
    due -= 1h;
    alarm->GoesOff();
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_EQ(alarm->at, due);
}

// What the alarm answers to an arming, and the clock read again after it.
// The owner's due moves on a point, as an edit makes it do, so the timer is
// set anew.
enum class Armed { AtTheDue, AtOnce, AtTheNextPoint };
struct AnswerRow {
    const char* name;
    Alarm::Arming answer;
    milliseconds step;  // of the clock, between its reading and the setting
    Armed armed;
};

class TimerAnswer : public TimerTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(TimerAnswer, ArmsWhereTheStepIsShown) {
    Make();
    due += 10ms;
    alarm->answer = GetParam().answer;
    alarm->whileArm = [&] { now += GetParam().step; };
    timer->Rearm();
    const Instant expected = GetParam().armed == Armed::AtTheDue ? due
                             : GetParam().armed == Armed::AtOnce ? now
                                                                 : At(1'700'000'000'010);
    EXPECT_EQ(alarm->at, expected);
    EXPECT_TRUE(ticks.empty());  // from the event loop, never inside the setting
}

INSTANTIATE_TEST_SUITE_P(
    Timer, TimerAnswer,
    ::testing::Values(
        AnswerRow{"Control_AtTheInstant", Alarm::Arming::OnWallClock, 0ms, Armed::AtTheDue},
        // Regression: the kernel's ECANCELED, whose notice the arming took,
        // was thrown away, and the alarm never went off for the step.
        AnswerRow{"TheClockWasSet", Alarm::Arming::ClockWasSet, 0ms, Armed::AtOnce},
        // Set back before the alarm heard steps (as after it went off at
        // once): behind the point shown, which nothing else tells.
        AnswerRow{"SetBackUnheard", Alarm::Arming::OnWallClock, -1h, Armed::AtOnce},
        // Still within the point shown: the texts stand.
        AnswerRow{"SetBackWithinThePointShown", Alarm::Arming::OnWallClock, -2ms, Armed::AtTheDue},
        // An instant the kernel cannot hold, waited for as a span: deaf to a
        // step, it arms no further than the next point, as ticks every
        // Interval did.
        AnswerRow{"WaitedForAsASpan", Alarm::Arming::ForSpan, 0ms, Armed::AtTheNextPoint}),
    rows::ByName());

// Set to go off at once for a step, the alarm stays so until it goes off:
// a later arming (an edit, the tick's own second one) would take its place
// as the step's did.
TEST_F(TimerTest, GoingOffAtOnceForAStepNoLaterArmingTakesItsPlace) {
    Make();
    now -= 1h;
    due = now + 497ms;
    alarm->answer = Alarm::Arming::ClockWasSet;
    timer->Rearm();
    ASSERT_EQ(alarm->at, now);
    due += 10ms;
    timer->Rearm();
    EXPECT_EQ(alarm->at, now);
    alarm->GoesOff();
    EXPECT_EQ(ticks, std::vector<Instant>{now});
    EXPECT_EQ(alarm->at, due);
}

// A failing handler's box runs an event loop inside the tick: the next tick
// is armed before the handler runs, so the clock goes on behind the box.
TEST_F(TimerTest, TheNextTickIsArmedBeforeTheHandlerRuns) {
    Make();
    std::optional<Instant> armedInTick;
    onTick = [&] {
        armedInTick = alarm->at;
        throw Exception("tick");
    };
    now = due;
    due += 1s;
    alarm->GoesOff();
    EXPECT_EQ(armedInTick, due);
    EXPECT_EQ(shown, std::vector<std::string>{"tick"});
    EXPECT_EQ(alarm->at, due);  // and it stays armed
}

// Regression: a handler that ran past a point of the grid (a press, which
// ticks and then moves the end) had the next tick armed from the point it
// ended in, as if its texts stood for that; a change due between the two
// got no tick, and the fields showed the typed duration until the clock's
// next second.
TEST_F(TimerTest, ArmsFromThePointOfTheLastTickHoweverLongItsHandlerTook) {
    Make();
    std::vector<Instant> asked;
    timer->SetNextChange([&](Instant point) {
        asked.push_back(point);
        return point + 1ms;
    });
    onTick = [&] { now += 15ms; };
    now = At(1'700'000'000'231);
    alarm->GoesOff();
    EXPECT_EQ(asked.back(), At(1'700'000'000'230));  // the tick's point, not 240
    EXPECT_EQ(alarm->at, At(1'700'000'000'250));     // due at once: the next point
    timer->Rearm();                                    // as a press does after its tick
    EXPECT_EQ(asked.back(), At(1'700'000'000'230));
}

TEST_F(TimerTest, TickNowAndANewZoneTickAtOnceAndRearm) {
    Make();
    timer->TickNow();
    due += 500ms;
    timer->ClockChanged();
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_EQ(alarm->at, due);
}

TEST_F(TimerTest, ATimerThatDoesNotRunIsNotArmedAndDoesNotTick) {
    Make();
    timer->SetEnabled(false);
    EXPECT_FALSE(alarm->at);
    EXPECT_FALSE(timer->Armed());
    timer->TickNow();
    timer->ClockChanged();
    EXPECT_TRUE(ticks.empty());
    timer->SetEnabled(true);
    EXPECT_EQ(alarm->at, due);
}

// The system's alarm, a timerfd on the real-time clock: armed a few points
// of the grid ahead, it goes off from the event loop.
TEST_F(TimerTest, OnTheSystemAlarmTicksFromTheEventLoop) {
    TTimer real(nullptr);
    real.SetInterval(10);
    std::optional<Instant> first;
    int count = 0;
    real.SetNextChange([&](Instant point) { return first ? point + 1ms : point + 30ms; });
    real.SetOnTimer([&](TObject*) { ++count; });
    ASSERT_TRUE(real.ArmedAt());
    first = real.ArmedAt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count >= 5; }, 2000));
    EXPECT_GT(*real.ArmedAt(), *first);
}

// The system's alarm goes off from the event loop, at its instant and
// never before: at once for one already due, on any clock, and after the
// span for one ahead where the kernel holds no such instant. The suite runs
// again on a clock of its own before 1970 (libfaketime), where every
// instant is one the kernel cannot hold and the epoch lies ahead.
struct DueRow {
    const char* name;
    std::function<Instant(Instant now)> at;
};

class SystemAlarmGoesOff : public ::testing::TestWithParam<DueRow> {};

TEST_P(SystemAlarmGoesOff, FromTheEventLoopAtItsInstant) {
    const std::unique_ptr<Alarm> alarm = SystemAlarm();
    if (std::getenv("FAKETIME")) {
        ASSERT_LT(alarm->Now(), Instant{}) << "libfaketime is not in effect";
    }
    std::optional<Instant> goneOff;
    alarm->SetOnAlarm([&] { goneOff = alarm->Now(); });
    const Instant at = GetParam().at(alarm->Now());
    (void)alarm->Arm(at);
    EXPECT_FALSE(goneOff);
    ASSERT_TRUE(QTest::qWaitFor([&] { return goneOff.has_value(); }, 1'000));
    EXPECT_GE(*goneOff, at);
}

INSTANTIATE_TEST_SUITE_P(
    Timer, SystemAlarmGoesOff,
    ::testing::Values(DueRow{"Control_Ahead", [](Instant now) { return now + 30ms; }},
                      DueRow{"DueNow", [](Instant now) { return now; }},
                      DueRow{"Past", [](Instant now) { return now - 5s; }},
                      // Regression: set as 1 ns after 1970, which libfaketime
                      // took on its own clock, ten seconds ahead there.
                      DueRow{"PastAndBeforeTheEpoch", [](Instant now) { return std::min(now, Instant{}) - 1s; }}),
    rows::ByName());

// Where the process may open no more files the system refuses the timer its
// descriptor: the timer fails where it would first run, as its design binds
// OnTimer, and the design reader reports it so. Not under the sanitizers,
// whose checks of memory open descriptors of their own.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(TimerTest, ARefusedTimerFailsAsItsDesignBindsOnTimer) {
    { TTestForm first(owner.get()); }  // what a first form loads for good, such as the code page's converter
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    std::string message;
    try {
        TTestForm form(owner.get());
    } catch (const EReadError& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(message, "Error reading Timer1.OnTimer: Not enough timers available");
}
#endif

}  // namespace
