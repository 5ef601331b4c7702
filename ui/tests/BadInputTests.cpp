// Bad input typed, pasted or composed into the three remaining-time fields,
// then a press of 시작: either the countdown starts correctly or exactly one
// error is shown and nothing else changes.
#include "WindowFixture.h"
#include "Words.h"
#include "NamedRows.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

QLineEdit* LineEdit(TControl* c) {
    return static_cast<QLineEdit*>(c->Widget());
}

// How the input reaches the field.
enum class How {
    Type,        // QTest::keyClicks, a key event per character
    Key,         // one key event carrying the whole text, as an X keysym gives it
    CtrlB,       // Ctrl+B, whose key event carries the control character 0x02
    Paste,       // the clipboard, then Ctrl+V
    Compose,     // an input method: the jamo as preedit, then the syllable committed
    SelectAllAndDelete,
};

struct Row {
    const char* name;
    int field;           // 0 MaskEdit1 (hours), 1 MaskEdit2 (minutes), 2 MaskEdit3 (seconds)
    How how;
    std::string input;   // UTF-8
    std::string shown;   // UTF-8: the line edit's text after the input
    std::string read;    // code page 949: Text() after the input
    std::string error;   // code page 949: the one message shown, or empty
    int seconds;         // the countdown started, when there is no error
};

// A shown window of its own application on a clock at 14:00:00 that has
// ticked once (so the countdown runs on the date's time line), the Korean
// reference settings, every error captured. The field under test holds 07,
// written by the program, so that a refused input is told apart from one
// that zeroes or blanks it.
class ShownWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form = &Create();
        ShowAndActivate(*form);
        if (HasFatalFailure()) return;
        clock.Advance(1'000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Edit1->Text() == KoreanPM + AnsiString(" 2:00:01"); }));
    }
    void TearDown() override {
        QApplication::clipboard()->clear();
        WindowTest::TearDown();
    }

    TMaskEdit* Field(int i) const { return i == 0 ? form->MaskEdit1 : i == 1 ? form->MaskEdit2 : form->MaskEdit3; }

    // As the user would: the plain hours box is selected whole, so the input
    // replaces it; a masked field takes input at the caret, here its start.
    void Enter(const Row& r) {
        TMaskEdit* field = Field(r.field);
        QLineEdit* edit = LineEdit(field);
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
        if (field->IsMasked()) {
            edit->deselect();
            edit->setCursorPosition(0);
        } else {
            edit->selectAll();
        }
        const QString input = QString::fromStdString(r.input);
        switch (r.how) {
        case How::Type: QTest::keyClicks(edit, input); break;
        case How::Key: QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, input, Qt::NoModifier); break;
        case How::CtrlB: QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_B, QString(QChar(2)), Qt::ControlModifier); break;
        case How::Paste:
            QApplication::clipboard()->setText(input);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case How::Compose: {
            QInputMethodEvent preedit(input.left(1), {});
            QApplication::sendEvent(edit, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(input.mid(1));
            QApplication::sendEvent(edit, &commit);
            break;
        }
        case How::SelectAllAndDelete:
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            break;
        }
    }

    void PressStart() { QTest::mouseClick(form->Button1->Widget(), Qt::LeftButton); }

    std::vector<std::string> ShownFields() const {
        return {LineEdit(form->MaskEdit1)->text().toStdString(), LineEdit(form->MaskEdit2)->text().toStdString(),
                LineEdit(form->MaskEdit3)->text().toStdString()};
    }

    TForm1* form = nullptr;
};

class BadInput : public ShownWindow, public ::testing::WithParamInterface<Row> {};

std::vector<AnsiString> Fields(int seconds) {  // seconds in [0, 86'399]
    auto two = [](int v) { return AnsiString(std::string{char('0' + v / 10), char('0' + v % 10)}); };
    return {two(seconds / 3600), two(seconds / 60 % 60), two(seconds % 60)};
}

TEST_P(BadInput, StartsCorrectlyOrShowsOneErrorAndChangesNothing) {
    const Row& r = GetParam();
    Field(r.field)->SetText("07");
    Enter(r);
    QLineEdit* edit = LineEdit(Field(r.field));
    ASSERT_EQ(edit->text().toStdString(), r.shown) << "what the field shows";
    ASSERT_EQ(Field(r.field)->Text(), AnsiString(r.read)) << "what the field reads";
    const std::vector<std::string> fieldsBefore = ShownFields();
    const TDateTime pickerBefore = form->DateTimePicker->Time();

    PressStart();

    if (r.error.empty()) {
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(form->Button1->Caption(), StopCaption);
        const std::vector<AnsiString> duration = Fields(r.seconds);
        EXPECT_EQ(form->MaskEdit1->Text(), duration[0]);
        EXPECT_EQ(form->MaskEdit2->Text(), duration[1]);
        EXPECT_EQ(form->MaskEdit3->Text(), duration[2]);
        // Running: the next second's tick counts down.
        const std::vector<AnsiString> next = Fields(r.seconds - 1);
        clock.Advance(1'000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->MaskEdit3->Text() == next[2]; }));
        EXPECT_EQ(form->MaskEdit1->Text(), next[0]);
        EXPECT_EQ(form->MaskEdit2->Text(), next[1]);
        return;
    }
    ASSERT_EQ(shown, std::vector<std::string>{r.error});
    EXPECT_EQ(form->Button1->Caption(), StartCaption);
    EXPECT_EQ(form->DateTimePicker->Time(), pickerBefore);
    EXPECT_EQ(ShownFields(), fieldsBefore);
    EXPECT_EQ(Field(r.field)->Text(), AnsiString(r.read));
    // Stopped: the next tick moves the clock only, and fails no further.
    clock.Advance(1'000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Edit1->Text() == KoreanPM + AnsiString(" 2:00:02"); }));
    QTest::qWait(30);
    EXPECT_EQ(ShownFields(), fieldsBefore);
    EXPECT_EQ(shown.size(), 1u);
}

const std::string Digits1000 = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "1234567890";
    return s;
}();

std::string NotATime(const std::string& text) {
    return "'" + text + "' is not a valid time";
}

// Hours: MaskEdit1 has no mask and takes any text; StrToTime judges it.
// Minutes and seconds: the mask "99" takes digits only, overwriting at the
// caret; anything else beeps and leaves the field as it was.
const Row Rows[] = {
    // hours
    {"HoursTwentyThreeCountsDown", 0, How::Type, "23", "23", "23", "", 23 * 3600},  // control
    {"HoursEmpty", 0, How::SelectAllAndDelete, "", "", "", NotATime(":00:00"), 0},
    {"HoursBlanks", 0, How::Type, "  ", "  ", "  ", NotATime("  :00:00"), 0},
    {"HoursLetters", 0, How::Type, "ab", "ab", "ab", NotATime("ab:00:00"), 0},
    {"HoursHangulComposed", 0, How::Compose, "ㅎ한", "한", "\xC7\xD1", NotATime("\xC7\xD1:00:00"), 0},
    // A designator is part of a time: 오후 1 reads as 13 o'clock.
    {"HoursPmDesignatorPasted", 0, How::Paste, "오후 1", "오후 1", KoreanPM + std::string(" 1"), "", 13 * 3600},
    // Code page 949 has no emoji: the box shows it, the text reads "?".
    {"HoursEmoji", 0, How::Key, "😀", "😀", "?", NotATime("?:00:00"), 0},
    // The line edit refuses a control character and keeps its text.
    {"HoursControlCharacterKey", 0, How::CtrlB, "", "07", "07", "", 7 * 3600},
    {"HoursControlCharactersPasted", 0, How::Paste, "1\t2", "1\t2", "1\t2", NotATime("1\t2:00:00"), 0},
    {"Hours1000DigitsPasted", 0, How::Paste, Digits1000, Digits1000, Digits1000, NotATime(Digits1000 + ":00:00"), 0},
    {"HoursTwentyFour", 0, How::Type, "24", "24", "24", NotATime("24:00:00"), 0},
    {"HoursSixty", 0, How::Type, "60", "60", "60", NotATime("60:00:00"), 0},
    {"HoursMinusOne", 0, How::Type, "-1", "-1", "-1", NotATime("-1:00:00"), 0},
    {"HoursPlusFive", 0, How::Type, "+5", "+5", "+5", NotATime("+5:00:00"), 0},
    // StrToInt would read $1F as 31; a time has no hexadecimal.
    {"HoursHexadecimal", 0, How::Type, "$1F", "$1F", "$1F", NotATime("$1F:00:00"), 0},

    // minutes
    {"MinutesTwentyFourCountsDown", 1, How::Type, "24", "24", "24", "", 24 * 60},  // control
    // Both positions blank read as two blanks, which are no number.
    {"MinutesEmpty", 1, How::SelectAllAndDelete, "", "__", "  ", NotATime("00:  :00"), 0},
    {"MinutesBlanks", 1, How::Type, "  ", "07", "07", "", 7 * 60},
    {"MinutesLetters", 1, How::Type, "ab", "07", "07", "", 7 * 60},
    {"MinutesHangulComposed", 1, How::Compose, "ㅎ한", "07", "07", "", 7 * 60},
    {"MinutesEmoji", 1, How::Key, "😀", "07", "07", "", 7 * 60},
    {"MinutesControlCharacterKey", 1, How::CtrlB, "", "07", "07", "", 7 * 60},
    {"MinutesControlCharactersPasted", 1, How::Paste, "\t5", "07", "07", "", 7 * 60},
    // A paste is one input: its first refused character drops the rest, so
    // "\t5" leaves the field alone. Its first two digits fill the field, the
    // rest finds no position.
    {"Minutes1000DigitsPasted", 1, How::Paste, Digits1000, "12", "12", "", 12 * 60},
    {"MinutesSixty", 1, How::Type, "60", "60", "60", NotATime("00:60:00"), 0},
    // Each key is judged alone: the sign and "$" are refused, the digit
    // after them overwrites the first position, so -1 counts 17 minutes.
    {"MinutesMinusOne", 1, How::Type, "-1", "17", "17", "", 17 * 60},
    {"MinutesPlusFive", 1, How::Type, "+5", "57", "57", "", 57 * 60},
    {"MinutesHexadecimal", 1, How::Type, "$1F", "17", "17", "", 17 * 60},

    // seconds
    {"SecondsTwentyFourCountsDown", 2, How::Type, "24", "24", "24", "", 24},  // control
    {"SecondsEmpty", 2, How::SelectAllAndDelete, "", "__", "  ", NotATime("00:00:  "), 0},
    {"SecondsBlanks", 2, How::Type, "  ", "07", "07", "", 7},
    {"SecondsLetters", 2, How::Type, "ab", "07", "07", "", 7},
    {"SecondsHangulComposed", 2, How::Compose, "ㅎ한", "07", "07", "", 7},
    {"SecondsEmoji", 2, How::Key, "😀", "07", "07", "", 7},
    {"SecondsControlCharacterKey", 2, How::CtrlB, "", "07", "07", "", 7},
    {"SecondsControlCharactersPasted", 2, How::Paste, "\t5", "07", "07", "", 7},
    {"Seconds1000DigitsPasted", 2, How::Paste, Digits1000, "12", "12", "", 12},
    {"SecondsSixty", 2, How::Type, "60", "60", "60", NotATime("00:00:60"), 0},
    {"SecondsMinusOne", 2, How::Type, "-1", "17", "17", "", 17},
    {"SecondsPlusFive", 2, How::Type, "+5", "57", "57", "", 57},
    {"SecondsHexadecimal", 2, How::Type, "$1F", "17", "17", "", 17},
};

// Tab into a masked field selects it whole. A refused key or paste then
// must leave it as it was: blanked, it would read as two blanks and the
// next press would fail. Regression: the selection was blanked before the
// first character was judged.
TEST_F(ShownWindow, RefusedInputOverTheTabSelectionKeepsTheField) {
    form->MaskEdit2->SetText("07");
    LineEdit(form->MaskEdit1)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return LineEdit(form->MaskEdit1)->hasFocus(); }));
    QTest::keyClick(LineEdit(form->MaskEdit1), Qt::Key_Tab);
    QLineEdit* minutes = LineEdit(form->MaskEdit2);
    ASSERT_TRUE(minutes->hasFocus());
    ASSERT_EQ(minutes->selectedText().toStdString(), "07");
    QTest::keyClicks(minutes, "a");
    EXPECT_EQ(minutes->text().toStdString(), "07") << "a key";
    QApplication::clipboard()->setText("ab");
    QTest::keyClick(minutes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(minutes->text().toStdString(), "07") << "a paste";
    PressStart();
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(form->MaskEdit2->Text(), "07");
    EXPECT_EQ(form->Button1->Caption(), StopCaption);
}

// Not under AddressSanitizer, which holds freed memory back: the memory the
// process holds tells nothing there.
#if !defined(__SANITIZE_ADDRESS__)
long ResidentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;)
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

// Regression: each paste of a long text (100'000 characters, of which the
// hours box keeps 32'767) kept every character it removed and inserted for
// undoing it, and the program grew by a megabyte at every round of paste,
// 시작 and the error.
TEST_F(ShownWindow, RepeatedLargePastesLeaveMemoryFlat) {
    QLineEdit* hours = LineEdit(form->MaskEdit1);
    QApplication::clipboard()->setText(QString(100'000, QChar('7')));
    auto round = [&] {
        hours->setFocus();
        hours->selectAll();
        QTest::keyClick(hours, Qt::Key_V, Qt::ControlModifier);
        PressStart();
        QApplication::processEvents();
    };
    round();
    round();
    const long before = ResidentKib();
    for (int i = 0; i < 13; ++i) round();
    EXPECT_LT(ResidentKib() - before, 1024) << "KiB grown over 13 rounds";  // it was 13'000
    EXPECT_EQ(shown.size(), 15u);
    EXPECT_EQ(hours->text().size(), 32'767);
}
#endif

// What the limit leaves: typing is undone as before.
TEST_F(ShownWindow, TypingStaysUndoable) {
    QLineEdit* hours = LineEdit(form->MaskEdit1);
    hours->setFocus();
    hours->selectAll();
    QTest::keyClicks(hours, "12");
    ASSERT_EQ(hours->text(), "12");
    QTest::keyClick(hours, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(hours->text(), "00");
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(Rows), rows::ByName());

}  // namespace
