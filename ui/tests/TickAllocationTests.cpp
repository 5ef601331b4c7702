// The heap allocations of the tick the window runs a hundred times a
// second: the countdown's Timer1Timer as Timer1 runs it, writing into the
// real controls. Every allocation of the process counts, Qt's included.
#include "counting_allocator.h"

#include "WindowFixture.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

class Tick : public WindowTest {
protected:
    // A countdown of 10 minutes on a shown window, a few seconds in, so that
    // what the first showing of a text sets up once is done.
    TForm1& Running() {
        TForm1& form = Create();
        ShowAndActivate(form);
        form.MaskEdit2->SetText("10");
        form.Button1->Click();
        for (int s = 0; s < 5; ++s) TickAfter(form, 1'000);
        return form;
    }
    // One tick as Timer1 calls its handler, the clock moved on by `msecs`
    // first; the allocations it made.
    std::uint64_t TickAfter(TForm1& form, std::int64_t msecs) {
        clock.Advance(msecs);
        const std::uint64_t before = bench::Allocations();
        form.Timer1->OnTimer()(form.Timer1);
        return bench::Allocations() - before;
    }
    // The allocations of `msecs` of an event loop as the program runs one
    // (QTest::qWait sleeps between its rounds, which makes most ticks late).
    static std::uint64_t RunFor(int msecs) {
        QEventLoop loop;
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        end.start(msecs);
        const std::uint64_t before = bench::Allocations();
        loop.exec();
        return bench::Allocations() - before;
    }
    static std::array<AnsiString, 4> Texts(const TForm1& form) {
        return {form.Edit1->Text(), form.MaskEdit1->Text(), form.MaskEdit2->Text(), form.MaskEdit3->Text()};
    }
};

// 99 ticks of 100: the clock text and the fields stay as they are, and a
// text that is shown already is not written again.
TEST_F(Tick, AllocatesNothingWhileTheSecondStays) {
    TForm1& form = Running();
    std::uint64_t allocations = 0;
    for (int s = 0; s < 10; ++s) {
        for (int i = 0; i < 99; ++i) allocations += TickAfter(form, 10);
        TickAfter(form, 10);  // the next second
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(shown.empty());
}

// A new second converts each text that changed to Qt's string, which its
// line edit lays out anew: about a dozen allocations a text (Qt 6.4: 21 for
// the clock text and the seconds, 31 when the minutes change too).
TEST_F(Tick, AllocatesOnlyForTheTextsThatChange) {
    TForm1& form = Running();
    std::vector<std::uint64_t> perTick;
    for (int s = 0; s < 180; ++s) {
        const std::array<AnsiString, 4> before = Texts(form);
        const std::uint64_t allocations = TickAfter(form, 1'000);
        const std::array<AnsiString, 4> after = Texts(form);
        unsigned changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
        ASSERT_GE(changed, 2u) << "second " << s;  // the clock's seconds and the field's
        EXPECT_LE(allocations, 16u * changed) << "second " << s;
        perTick.push_back(allocations);
    }
    // Past the first minute nothing is shown for the first time: a tick
    // costs what the tick a minute before it did, so nothing builds up.
    for (std::size_t i = 120; i < perTick.size(); ++i) EXPECT_EQ(perTick[i], perTick[i - 60]) << "second " << i;
    RecordProperty("AllocationsOfASecondsTick", static_cast<int>(perTick[150]));
    EXPECT_TRUE(shown.empty());
}

// The tick as the event loop delivers it, Timer1's own work included. A tick
// more than 2 ms off its boundary restarts the timer at the next one, and Qt
// registers a restarted timer anew: one allocation, as often as ticks come
// late, which depends on the machine's load.
TEST_F(Tick, FromTheEventLoopAllocatesOnlyToRealignTheTimer) {
    TForm1& form = Running();
    int ticks = 0;
    form.Timer1->SetOnTimer([&ticks, handler = form.Timer1->OnTimer()](TObject* sender) {
        ++ticks;
        handler(sender);
    });

    form.Timer1->SetWallClock([] { return std::int64_t{0}; });  // every tick on its boundary
    RunFor(100);  // past the first tick, which starts the period
    EXPECT_EQ(RunFor(1'000), 0u);

    form.Timer1->SetWallClock(SystemWallClock);
    RunFor(100);
    ticks = 0;
    const std::uint64_t realigning = RunFor(1'000);
    EXPECT_GT(ticks, 0);
    EXPECT_LE(realigning, static_cast<std::uint64_t>(ticks));
    RecordProperty("TicksInASecond", ticks);
    RecordProperty("AllocationsToRealign", static_cast<int>(realigning));
    EXPECT_TRUE(shown.empty());
}

}  // namespace
