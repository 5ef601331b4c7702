// Idle timers, on a wall clock the tests hold still, and the form that
// idles its timers while its window cannot be seen.
#include "WidgetTest.h"
#include "TestForm.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t ASecond = 1'700'000'000'000'000;  // µs since 1970, on a whole second

struct AimCase {
    const char* name;
    bool idle;
    unsigned idleInterval;
    std::optional<unsigned> phase;
    unsigned msecsToTick;  // from 253.4 ms past the second
};

void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class TimerAim : public WidgetTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(TimerAim, FirstTickComesAtTheNextMomentOfItsPeriod) {
    const AimCase& c = GetParam();
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetIdleInterval(c.idleInterval);
    if (c.phase) timer.SetIdlePhase([p = *c.phase] { return p; });
    timer.SetIdle(c.idle);
    timer.SetOnTimer([](TObject*) {});
    timer.SetWallClock([] { return ASecond + 253'400; });  // re-arms on that clock
    EXPECT_LE(timer.MSecsToNextTick(), static_cast<int>(c.msecsToTick));
    EXPECT_GE(timer.MSecsToNextTick(), static_cast<int>(c.msecsToTick) - 5);
}

INSTANTIATE_TEST_SUITE_P(
    Idle, TimerAim,
    ::testing::Values(AimCase{"Control_NotIdle", false, 1000, std::nullopt, 7},
                      AimCase{"IdleAtTheNextSecond", true, 1000, std::nullopt, 747},
                      AimCase{"IdleAtAPhaseBeforeTheNextSecond", true, 1000, 600, 347},
                      AimCase{"IdleAtTheNextSecondBeforeAPhase", true, 1000, 100, 747},
                      AimCase{"IdleWithoutAnIdleIntervalKeepsTheInterval", true, 0, 600, 7},
                      AimCase{"APhaseCountsOnlyWhileIdle", false, 1000, 600, 7}),
    [](const auto& info) { return std::string(info.param.name); });

class Idle : public WidgetTest {};

// What the next tick is aimed at, seen from each tick's handler.
struct AimRecorder {
    explicit AimRecorder(TTimer& timer) : timer_(timer) {
        timer.SetOnTimer([this](TObject*) { aims.push_back(timer_.MSecsToNextTick()); });
    }
    bool WaitForTicks(std::size_t n) {
        return QTest::qWaitFor([&] { return aims.size() >= n; }, 2000);
    }
    std::vector<int> aims;

private:
    TTimer& timer_;
};

TEST_F(Idle, TheTickDueStillComesAndLeavingIdleTicksAtOnce) {
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetIdleInterval(1000);
    timer.SetIdlePhase([] { return 600u; });
    timer.SetWallClock([] { return ASecond + 253'400; });
    AimRecorder ticks(timer);

    timer.SetIdle(true);
    EXPECT_LE(timer.MSecsToNextTick(), 10);  // not put off to the idle period
    ASSERT_TRUE(ticks.WaitForTicks(1));
    EXPECT_GE(ticks.aims[0], 340);  // that tick aims at the phase
    EXPECT_LE(ticks.aims[0], 347);

    timer.SetIdle(false);
    EXPECT_EQ(timer.MSecsToNextTick(), 0);
    ASSERT_TRUE(ticks.WaitForTicks(2));
    EXPECT_GE(ticks.aims[1], 2);  // and aims at the next 10 ms again
    EXPECT_LE(ticks.aims[1], 7);
}

TEST_F(Idle, LeavingIdleStartsNoTimerThatIsOff) {
    TTimer timer(nullptr);
    timer.SetIdleInterval(1000);
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    timer.SetEnabled(false);
    timer.SetIdle(true);
    timer.SetIdle(false);
    EXPECT_FALSE(timer.Armed());
    QTest::qWait(20);
    EXPECT_EQ(ticks, 0);
}

// The offscreen platform minimises by the window state alone and leaves the
// window exposed; hiding withdraws exposure.
TEST_F(Idle, FormIdlesItsTimersWhileItsWindowCannotBeSeen) {
    TTestForm form(app.get());
    form.Timer1->SetIdleInterval(1000);
    QWidget* window = form.Widget();
    EXPECT_FALSE(form.Timer1->Idle());  // not yet shown: ticks as designed
    const struct {
        const char* step;
        void (QWidget::*act)();
        bool seen;
    } steps[] = {
        {"shown", &QWidget::show, true},
        {"minimised", &QWidget::showMinimized, false},
        {"restored", &QWidget::showNormal, true},
        {"hidden", &QWidget::hide, false},
        {"shown again", &QWidget::show, true},
        {"maximised", &QWidget::showMaximized, true},
        {"minimised from maximised", &QWidget::showMinimized, false},
        {"maximised again", &QWidget::showMaximized, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        (window->*s.act)();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.Seen() == s.seen; }, 1000));
        EXPECT_EQ(form.Timer1->Idle(), !s.seen);
    }
}

TEST_F(Idle, RestoredWindowTicksAtOnce) {
    TTestForm form(app.get());
    form.Timer1->SetIdleInterval(1000);
    form.Timer1->SetWallClock([] { return ASecond + 500'000; });  // the next second is far
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    form.Widget()->showMinimized();
    const int before = form.ticks;
    // The tick that was due puts the timer on its idle period.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ticks > before; }, 1000));
    ASSERT_GT(form.Timer1->MSecsToNextTick(), 100);

    const int minimised = form.ticks;
    form.Widget()->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(form.ticks, minimised + 1);
    EXPECT_LE(form.Timer1->MSecsToNextTick(), 10);
}

}  // namespace
