// The heap allocations of the tick the window runs: the countdown's
// Timer1Timer as Timer1 runs it, writing into the real controls. Every
// allocation of the process counts, Qt's included.
#include "counting_allocator.h"

#include "WindowFixture.h"

#include <QEventLoop>
#include <QTest>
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
        end.setTimerType(Qt::PreciseTimer);  // a coarse one may end it 5 % early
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

// A tick every 10 ms where the clock text and the fields stay as they are
// (98 of 100 here, the fields moving on just after the clock's second): a
// text that is shown already is not written again.
TEST_F(Tick, AllocatesNothingWhileTheSecondStays) {
    TForm1& form = Running();
    std::uint64_t allocations = 0;
    int unchanged = 0;
    for (int i = 0; i < 1'000; ++i) {
        const std::array<AnsiString, 4> before = Texts(form);
        const std::uint64_t made = TickAfter(form, 10);
        if (Texts(form) != before) continue;
        allocations += made;
        ++unchanged;
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GE(unchanged, 970);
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

// The tick as the event loop delivers it, Timer1's own work included: its
// alarm's descriptor read, the next tick armed, the handler run. On the
// system's alarm Timer1 wakes at the system clock's seconds, while the
// fixture's clock stands still: ticks that show nothing new.
TEST_F(Tick, FromTheEventLoopAllocatesNothing) {
    TForm1& form = Running();
    int ticks = 0;
    form.Timer1->SetOnTimer([&ticks, handler = form.Timer1->OnTimer()](TObject* sender) {
        ++ticks;
        handler(sender);
    });
    form.Timer1->SetAlarm(SystemAlarm());
    // What the first tick and the first loop set up once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 2'000));
    RunFor(10);
    ticks = 0;
    EXPECT_EQ(RunFor(2'000), 0u);
    EXPECT_GE(ticks, 2);
    RecordProperty("TicksInTwoSeconds", ticks);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
