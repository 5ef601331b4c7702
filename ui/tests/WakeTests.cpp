// When the window wakes: Timer1 on an alarm of the fixture's clock, which
// moves only when a test moves it. It wakes where what the window shows
// changes, on the 10 ms grid where ticks every 10 ms showed each change,
// never before, and at once for a press, a clock that is set or a new zone.
#include "NamedRows.h"
#include "TimeText.h"
#include "WindowFixture.h"
#include "Words.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

using namespace std::chrono;
using rows::PrintTo;

class Wakes : public WindowTest {
protected:
    TForm1& Shown() {
        TForm1& form = Create();
        ShowAndActivate(form);
        QApplication::processEvents();
        return form;
    }
    Instant Now() const { return InstantOf(clock.Read()); }
    // Moves the clock on by `msecs` and lets the event loop deliver what is
    // due; how many ticks came.
    int After(std::int64_t msecs) {
        const int before = alarm->GoneOff();
        clock.Advance(msecs);
        QApplication::processEvents();
        QApplication::processEvents();
        return alarm->GoneOff() - before;
    }
    std::string Fields(const TForm1& form) const {
        return form.MaskEdit1->Text().str() + " " + form.MaskEdit2->Text().str() + " " + form.MaskEdit3->Text().str();
    }
    static AnsiString Clock(const char* hms) { return AnsiString(KoreanPM) + " " + hms; }
};

// Pressed 237 ms into a second, a typed duration of 3 s ends 230 ms into
// one: the press takes the tick of the grid's last point. The window then
// wakes at each second of the clock, and where the fields move on: a
// millisecond after the end's counting down (on the next point of the
// grid), at it counting up; not at the end itself, which they show as
// 00 00 00 from a second before it to a second after.
TEST_F(Wakes, OnlyWhereWhatItShowsChanges) {
    TForm1& form = Shown();
    const Instant second = Now();  // 14:00:00
    EXPECT_EQ(alarm->At(), second + 1s);
    EXPECT_EQ(After(237), 0);
    form.MaskEdit3->SetText("03");
    form.Button1->Click();
    EXPECT_EQ(Fields(form), "00 00 03");

    const struct {
        std::int64_t at;  // ms after 14:00:00
        const char* clock;
        const char* fields;
    } wakes[] = {
        {240, "2:00:00", "00 00 02"},   {1'000, "2:00:01", "00 00 02"}, {1'240, "2:00:01", "00 00 01"},
        {2'000, "2:00:02", "00 00 01"}, {2'240, "2:00:02", "00 00 00"}, {3'000, "2:00:03", "00 00 00"},
        {4'000, "2:00:04", "00 00 00"}, {4'230, "2:00:04", "00 00 01"}, {5'000, "2:00:05", "00 00 01"},
        {5'230, "2:00:05", "00 00 02"},
    };
    for (const auto& w : wakes) {
        SCOPED_TRACE(w.at);
        ASSERT_EQ(alarm->At(), second + milliseconds{w.at});
        EXPECT_EQ(After((second + milliseconds{w.at} - 1ms - Now()).count()), 0);  // never before
        EXPECT_EQ(After(1), 1);
        EXPECT_EQ(form.Edit1->Text(), Clock(w.clock));
        EXPECT_EQ(Fields(form), w.fields);
    }
    EXPECT_TRUE(shown.empty());
}

// What a tick writes, the user may write over: Edit1 at any time, a field
// while counting. A tick every 10 ms wrote over it at the next one; so
// does the window, at the next point of its grid. A duration typed while
// stopped stays (the control row).
TEST_F(Wakes, AtTheNextPointAfterAnEditOfWhatATickWrites) {
    TForm1& form = Shown();
    EXPECT_EQ(After(1'003), 1);
    const AnsiString clockNow = form.Edit1->Text();

    auto* seconds = static_cast<QLineEdit*>(form.MaskEdit3->Widget());
    seconds->setFocus();
    seconds->setCursorPosition(0);
    QTest::keyClicks(seconds, "05");  // stopped: the user's duration
    EXPECT_EQ(alarm->At(), Now() - 3ms + 1s);

    auto* edit1 = static_cast<QLineEdit*>(form.Edit1->Widget());
    edit1->setFocus();
    QTest::keyClicks(edit1, "typed");
    EXPECT_EQ(alarm->At(), Now() + 7ms);  // 14:00:01.010
    EXPECT_EQ(After(7), 1);
    EXPECT_EQ(form.Edit1->Text(), clockNow);

    form.Button1->Click();  // 00 00 05 from 14:00:01.010
    EXPECT_EQ(Fields(form), "00 00 05");
    seconds->setFocus();
    seconds->setCursorPosition(0);
    QTest::keyClicks(seconds, "99");
    EXPECT_EQ(alarm->At(), Now() + 10ms);
    EXPECT_EQ(After(10), 1);
    EXPECT_EQ(Fields(form), "00 00 04");
    EXPECT_TRUE(shown.empty());
}

// A clock set forwards or back (date -s, an NTP step, a resume): one tick
// at once shows the new time, and the next is armed from it; nothing is
// armed again and again.
TEST_F(Wakes, AtOnceWhenTheClockIsSetEitherWay) {
    TForm1& form = Shown();
    const struct {
        const char* name;
        LocalTime to;
        const char* clock;
    } steps[] = {
        {"forwards", {2024, 5, 1, 15, 30, 0, 400}, "3:30:00"},
        {"back", {2024, 5, 1, 13, 59, 59, 900}, "1:59:59"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const int before = alarm->GoneOff();
        clock.Set(s.to);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(alarm->GoneOff(), before + 1);
        EXPECT_EQ(form.Edit1->Text(), Clock(s.clock));
        EXPECT_EQ(alarm->At(), floor<seconds>(Now()) + 1s);
    }
    EXPECT_TRUE(shown.empty());
}

// Each path that sets Timer1's alarm anew, the clock set back an hour just
// before it does: the kernel then answers ECANCELED, and the setting takes
// the notice the alarm would have gone off for. Edit1 shows the new time at
// once and moves on at each of its seconds, never waiting for the old
// time's. The control row: a step that no setting takes, which the alarm's
// read reports.
struct SetAnewRow {
    const char* name;
    bool counting;  // a duration of 10 s pressed first
    std::function<void(TForm1&, SimulatedClock&)> path;
};

class SetAnewAfterAStep : public Wakes, public ::testing::WithParamInterface<SetAnewRow> {
protected:
    AnsiString ClockNow() const { return TimeToStr(::Now(clock), app->FormatSettings()); }
};

void TypeInto(TEdit* edit, const char* text) {
    auto* line = static_cast<QLineEdit*>(edit->Widget());
    line->setFocus();
    line->setCursorPosition(0);
    QTest::keyClicks(line, text);
}

TEST_P(SetAnewAfterAStep, ShowsTheNewTimeAtOnceAndMovesOn) {
    TForm1& form = Shown();
    EXPECT_EQ(After(1'003), 1);
    if (GetParam().counting) {
        form.MaskEdit3->SetText("10");
        form.Button1->Click();
    }
    if (GetParam().path) {
        alarm->WhileNextArm([this] { clock.Advance(-3'600'000); });
        GetParam().path(form, clock);
    } else {
        clock.Advance(-3'600'000);
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        EXPECT_EQ(form.Edit1->Text(), ClockNow());
        ASSERT_TRUE(alarm->At());
        EXPECT_LE(*alarm->At(), Now() + 1s);
        After(1'000);
    }
    EXPECT_TRUE(shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, SetAnewAfterAStep,
    ::testing::Values(
        SetAnewRow{"Control_NoSettingTakesIt", false, nullptr},
        // The tick at 14:00:02, set anew between its reading of the clock
        // and its handler.
        SetAnewRow{"ATick", false,
                   [](TForm1&, SimulatedClock& clock) {
                       clock.Advance(997);
                       QApplication::processEvents();
                   }},
        SetAnewRow{"AnEditOfEdit1", false, [](TForm1& form, SimulatedClock&) { TypeInto(form.Edit1, "x"); }},
        SetAnewRow{"AnEditOfAFieldWhileCounting", true,
                   [](TForm1& form, SimulatedClock&) { TypeInto(form.MaskEdit3, "9"); }},
        SetAnewRow{"APress", false, [](TForm1& form, SimulatedClock&) { form.Button1->Click(); }}),
    rows::ByName());

// A press that fails has changed the countdown before it failed (a stop
// whose reading of the clock no clock value holds: stopped, it still reads
// the end), and Timer1 is armed for what it changed: stopped, at the
// clock's next second, not at the fields' next change of the count that was.
TEST_F(Wakes, AnewAfterAPressThatFails) {
    TForm1& form = Shown();
    const Instant second = Now();  // 14:00:00
    EXPECT_EQ(After(237), 0);
    form.MaskEdit3->SetText("03");
    form.Button1->Click();
    ASSERT_EQ(alarm->At(), second + 240ms);
    clock.SetRaw({2024, 5, 1, 13, 60, 0, 237});  // the same instant
    form.Button1->Click();
    EXPECT_EQ(form.Button1->Caption(), StartCaption);
    EXPECT_EQ(shown, std::vector<std::string>(2, "Invalid argument to time encode"));  // its tick, then the stop
    EXPECT_EQ(alarm->At(), second + 1s);
}

// A new zone changes the local time, not the instant: the watcher tells the
// application, and the window shows the new zone's time at once.
TEST_F(Wakes, AtOnceForANewZone) {
    TForm1& form = Shown();
    clock.SetZone({{{}, 9 * 3600}});  // Seoul
    QApplication::processEvents();
    EXPECT_EQ(form.Edit1->Text(), Clock("2:00:00"));  // the alarm is not due
    app->ClockChanged();
    EXPECT_EQ(form.Edit1->Text(), Clock("11:00:00"));
    EXPECT_TRUE(shown.empty());
}

// A tick that fails (a reading no clock value holds) is shown, the next
// tick already armed: it tries again at the next change, a second on.
TEST_F(Wakes, AfterATickThatFailsAtTheNextChange) {
    Shown();
    clock.SetRaw({2024, 5, 1, 24, 0, 0, 0});
    QApplication::processEvents();
    ASSERT_EQ(shown, std::vector<std::string>{"Invalid argument to time encode"});
    const Instant retry = *alarm->At();
    EXPECT_EQ(retry, Now() + 1s);
    clock.SetRaw({2024, 5, 1, 24, 0, 0, 999});
    QApplication::processEvents();
    EXPECT_EQ(shown.size(), 1u);  // not due yet
    clock.SetRaw({2024, 5, 1, 24, 0, 1, 0});
    QApplication::processEvents();
    EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
