// The controls as the program and the user drive them: edits, the masked
// edits, the time picker and the timer.
#include "ComponentTest.h"
#include "Errors.h"
#include "TestForm.h"
#include "HangulBytes.h"
#include "NamedRows.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using rows::PrintTo;

// Kept as bytes because Text() reads back bytes, while Shown() gives Unicode: these four bytes are
// two characters on screen.
const AnsiString Hours = "\xBD\xC3\xB0\xA3";  // 시간

// The cast is unchecked, so it holds only while the widget behind each edit, plain or masked, is a
// QLineEdit.
QLineEdit* LineEdit(TEdit* edit) {
    return static_cast<QLineEdit*>(edit->Widget());
}

// What the user sees, which differs from Text() where a masked edit has blank places: "7" is shown
// as "7_" and read as "7 ".
QString Shown(TEdit* edit) {
    return LineEdit(edit)->displayText();
}

// Gives each test a new form, so text, caret and handlers left by one test never reach the next.
class Controls : public ComponentTest {
protected:
    // The base class goes first, since the form is constructed with the owner it provides.
    void SetUp() override {
        ComponentTest::SetUp();
        form = std::make_unique<TTestForm>(owner.get());
    }
    // The reverse of SetUp: the form is destroyed before the base class takes down what the form
    // was built on.
    void TearDown() override {
        form.reset();
        ComponentTest::TearDown();
    }
    // Shows the form and gives the control the focus, for key presses.
    void Focus(TControl* control) {
        form->Show();
        // A failed ASSERT returns from Focus alone, not from the test that called it; the test is
        // marked failed but runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        form->Widget()->activateWindow();
        control->Widget()->setFocus();
        // Lets the pending activation and focus events through before the caller sends its first
        // key.
        QApplication::processEvents();
    }

    std::unique_ptr<TTestForm> form;
};

// ------------------------------------------------------------------ TEdit

TEST_F(Controls, WritingTheTextShownChangesNothing) {
    // Counts the signals of the Qt control itself, so a second write of "abc" that reached the
    // control and altered the text would be seen here.
    QSignalSpy changes(LineEdit(form->Edit1), &QLineEdit::textChanged);
    form->Edit1->SetText("abc");
    form->Edit1->SetText("abc");
    EXPECT_EQ(changes.count(), 1);
    form->Edit1->SetText(Hours);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(Shown(form->Edit1), QString::fromUtf8("시간"));
    EXPECT_EQ(form->Edit1->Text(), Hours);
}

// A write is compared with the text now in the edit, not with the last one written. Were it
// compared with the last write, the second "12" would be dropped and the typed "12x" would stay.
TEST_F(Controls, TypedTextIsReplacedUnlessItEqualsTheWrite) {
    Focus(form->Edit1);
    form->Edit1->SetText("12");
    // SetText leaves the caret at the end, so the key is appended and "12" becomes "12x".
    QTest::keyClick(LineEdit(form->Edit1), Qt::Key_X);
    EXPECT_EQ(form->Edit1->Text(), "12x");
    form->Edit1->SetText("12");  // the same as the last write, not as the text shown
    EXPECT_EQ(form->Edit1->Text(), "12");
    EXPECT_EQ(Shown(form->Edit1), "12");
}

// OnChange hears every change, OnEdit the user's alone: keys, a paste, a
// screen reader's text; never a write of the program's.
TEST_F(Controls, OnEditHearsTheUsersChangesAloneAndOnChangeEveryOne) {
    int changes = 0, edits = 0;
    // The plain and the masked edit must count alike, although the same key inserts in one and
    // overwrites in the other.
    for (TEdit* edit : {form->Edit1, static_cast<TEdit*>(form->Masked)}) {
        SCOPED_TRACE(edit->Name().str());
        changes = edits = 0;
        edit->SetOnChange([&](TObject*) { ++changes; });
        edit->SetOnEdit([&](TObject*) { ++edits; });
        Focus(edit);
        edit->SetText("12");  // the program's
        // The pairs read (changes, edits). The totals run on through the three steps: a write adds
        // to the first alone, a user's change to both.
        EXPECT_EQ((std::pair(changes, edits)), (std::pair(1, 0)));
        // With the caret at the start, the 3 turns "12" into "312" in the plain edit and into "32"
        // in the masked one; either way it is one change.
        LineEdit(edit)->setCursorPosition(0);
        QTest::keyClick(LineEdit(edit), Qt::Key_3);
        EXPECT_EQ((std::pair(changes, edits)), (std::pair(2, 1)));
        QAccessibleEditableTextInterface* text =
            QAccessible::queryAccessibleInterface(LineEdit(edit))->editableTextInterface();
        ASSERT_NE(text, nullptr);
        // Replaces the first two characters in one call, as assistive software does through the
        // accessibility interface. It must count as one change and one edit, not as a deletion
        // followed by an insertion.
        text->replaceText(0, 2, QStringLiteral("45"));
        EXPECT_EQ((std::pair(changes, edits)), (std::pair(3, 2)));
    }
}

// The byte 0x80 converts to no character and is shown as U+FFFD, from which it could not be
// recovered. Text() must therefore give the bytes as written, not a conversion of what is
// displayed.
TEST_F(Controls, EditReadsBackTheBytesWrittenEvenWhenTheyDoNotConvert) {
    const AnsiString bad("a\x80");
    form->Edit1->SetText(bad);
    EXPECT_EQ(Shown(form->Edit1), QString::fromUtf16(u"a\uFFFD"));
    EXPECT_EQ(form->Edit1->Text(), bad);
}

// ------------------------------------------------------- masked edits: writes

struct WriteCase {
    const char* name;
    AnsiString text;
    // The text on screen, where an underscore stands for a blank place.
    const char16_t* shown;
    // What Text() gives back, with a space for each blank place. The two places are always there,
    // so an empty write reads as two spaces.
    AnsiString read;
};

// Controls is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class MaskWrites : public Controls, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(MaskWrites, ShowAndReadByTheMaskRules) {
    const WriteCase& c = GetParam();
    // The write goes round the rules for typing: "ab" is taken here, though a typed letter is
    // refused. It is still cut to two places, counted in characters, so three Hangul syllables
    // leave two whole ones.
    form->Masked->SetText(c.text);
    EXPECT_EQ(Shown(form->Masked), QString::fromUtf16(c.shown));
    EXPECT_EQ(form->Masked->Text(), c.read);
    // This is the fixture's list of displayed error messages, not the row's expected text of the
    // same name.
    EXPECT_TRUE(shown.empty());  // never an error
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskWrites,
    ::testing::Values(WriteCase{"TwoDigits", "05", u"05", "05"},
                      WriteCase{"OneDigitPadded", "7", u"7_", "7 "},
                      WriteCase{"CutToTwo", "123", u"12", "12"},
                      WriteCase{"LettersShownUnrefused", "ab", u"ab", "ab"},
                      WriteCase{"BlankFirst", " 5", u"_5", " 5"},
                      WriteCase{"Empty", "", u"__", "  "},
                      WriteCase{"HangulNotCutInHalf", AnsiString(Ga + Na + Da), u"가나", AnsiString(Ga + Na)}),
    rows::ByName());

// This edit has no places to fill: three digits, letters and the empty text all come back unpadded
// and uncut, where the masked one would give "12" for "123".
TEST_F(Controls, PlainMaskEditTakesAnyText) {
    for (const AnsiString& text : {AnsiString("123"), AnsiString("ab"), AnsiString(Ga + Na + Da), AnsiString("")}) {
        form->Plain->SetText(text);
        EXPECT_EQ(form->Plain->Text(), text);
    }
}

// --------------------------------------------------------- masked edits: keys

struct KeyCase {
    const char* name;
    int caret;           // where the caret stands in "00"; -1 selects both
    const char* keys;    // typed text; '<' Backspace, '>' Delete, '!' Escape
    const char16_t* shown;
    // What Text() gives afterwards; a place blanked by Backspace or Delete reads as a space, so
    // "0_" is "0 ".
    const char* read;
};

class MaskKeys : public Controls, public ::testing::WithParamInterface<KeyCase> {};

// The form's masked edit starts with "00", and a digit overwrites the place at the caret. For the
// keys "123" from caret 0 the text goes "10", "12", and the 3 finds no place left and is refused.
TEST_P(MaskKeys, OverwriteDigitsAndBlankDeletions) {
    const KeyCase& c = GetParam();
    Focus(form->Masked);
    QLineEdit* edit = LineEdit(form->Masked);
    // With both places selected, one digit blanks them and takes the first: 7 gives "7_", not
    // "70".
    if (c.caret < 0)
        edit->selectAll();
    else
        edit->setCursorPosition(c.caret);
    // The script is decoded from UTF-8 first, so that a Hangul syllable arrives as one key and not
    // as its separate bytes.
    for (QChar k : QString::fromUtf8(c.keys)) {
        switch (k.unicode()) {
        case '<': QTest::keyClick(edit, Qt::Key_Backspace); break;
        case '>': QTest::keyClick(edit, Qt::Key_Delete); break;
        case '!': QTest::keyClick(edit, Qt::Key_Escape); break;
        default: {
            // A key that gives this character, as a keyboard layout would.
            QKeyEvent press(QEvent::KeyPress, k.isDigit() ? Qt::Key_0 + k.digitValue() : Qt::Key_unknown,
                            Qt::NoModifier, QString(k));
            QApplication::sendEvent(edit, &press);
        }
        }
    }
    EXPECT_EQ(edit->displayText(), QString::fromUtf16(c.shown));
    EXPECT_EQ(form->Masked->Text(), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskKeys,
    ::testing::Values(KeyCase{"NoKeysControl", 0, "", u"00", "00"},
                      KeyCase{"DigitOverwritesAtCaret", 0, "5", u"50", "50"},
                      KeyCase{"TwoDigits", 0, "57", u"57", "57"},
                      KeyCase{"SecondPosition", 1, "9", u"09", "09"},
                      KeyCase{"LetterRefused", 0, "a", u"00", "00"},
                      KeyCase{"HangulRefused", 0, "가", u"00", "00"},
                      KeyCase{"NoPositionPastTheEnd", 2, "5", u"00", "00"},
                      KeyCase{"ThirdDigitRefused", 0, "123", u"12", "12"},
                      KeyCase{"BackspaceBlanks", 2, "<", u"0_", "0 "},
                      KeyCase{"DeleteBlanks", 0, ">", u"_0", " 0"},
                      // Cleared by the user, the field reads two blanks, not "00".
                      KeyCase{"ClearedReadsTwoBlanks", -1, ">", u"__", "  "},
                      KeyCase{"DigitReplacesSelection", -1, "7", u"7_", "7 "},
                      KeyCase{"EscapeRestoresTheProgramsText", 0, "59!", u"00", "00"}),
    rows::ByName());

// The text Escape restores is set only by a write that takes effect. Here "12" is written, the 3
// makes it "32", and writing "32" changes nothing, so Escape still goes back to "12".
TEST_F(Controls, EscapeRestoresTheLastWriteNotAnEqualOne) {
    Focus(form->Masked);
    QLineEdit* edit = LineEdit(form->Masked);
    form->Masked->SetText("12");
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "3");
    form->Masked->SetText("32");  // shown already: nothing happens
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->displayText(), "12");
}

// With nothing to restore, the key must be left unaccepted so that the window can use it. It is
// sent as an event of the test's own because keyClick would not let the accepted flag be read
// afterwards.
TEST_F(Controls, EscapeWithoutChangeGoesOnToTheWindow) {
    Focus(form->Masked);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(LineEdit(form->Masked), &escape);
    EXPECT_FALSE(escape.isAccepted());
}

// The paste runs as if typed and stops at the first character refused: from "4x9" the 4 makes
// "40", the x ends it, and the 9 is never tried. Skipping the x instead would give "49".
TEST_F(Controls, PasteTypesDigitsUpToTheFirstRefusal) {
    Focus(form->Masked);
    QLineEdit* edit = LineEdit(form->Masked);
    // The clipboard outlives the test, so its text is kept and put back at the end. The check in
    // between is an EXPECT, which does not return early and skip that.
    const QString saved = QApplication::clipboard()->text();
    QApplication::clipboard()->setText("4x9");
    edit->setCursorPosition(0);
    QTest::keySequence(edit, QKeySequence::Paste);
    EXPECT_EQ(edit->displayText(), "40");
    QApplication::clipboard()->setText(saved);
}

TEST_F(Controls, InputMethodTextReachesThePlainEditOnly) {
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("시간"));
    QApplication::sendEvent(LineEdit(form->Plain), &commit);
    // The plain edit starts with "00" and its caret at the end, so the committed text follows it.
    EXPECT_EQ(form->Plain->Text(), "00" + Hours);

    QInputMethodEvent digits;
    digits.setCommitString("3");
    LineEdit(form->Masked)->setCursorPosition(0);
    QApplication::sendEvent(LineEdit(form->Masked), &digits);
    QInputMethodEvent hangul;
    hangul.setCommitString(QString::fromUtf8("시"));
    QApplication::sendEvent(LineEdit(form->Masked), &hangul);
    // The masked edit treats committed text by its rules for keys: the digit overwrites the first
    // place, making "30", and the syllable after it is refused without a trace.
    EXPECT_EQ(form->Masked->Text(), "30");
}

// --------------------------------------------------------------- the picker

constexpr TDateTime Design = 38405.4154398148;

TEST_F(Controls, PickerHoldsExactlyTheDesignValue) {
    // Compared for exact equality: the picker must hold the number it was given, not one rebuilt
    // from the hour, minute and second it shows.
    EXPECT_EQ(form->Picker->Time(), Design);
    auto* spin = static_cast<QAbstractSpinBox*>(form->Picker->Widget());
    // The fraction of the day gives the time: 0.4154398148 × 86400 is 35894 seconds, or 9:58:14 in
    // the morning.
    EXPECT_EQ(spin->text(), QString::fromUtf8("오전 9:58:14"));
    EXPECT_EQ(spin->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
}

// SetTime keeps the whole days held and takes only the fraction of the value written, without its
// sign. With 38405.4154… held, writing 38500.75 gives 38405.75 and writing -0.25 gives 38405.25;
// with -2.25 held, writing 0.5 gives -2.5.
struct TimeWriteCase {
    const char* name;
    TDateTime held;
    TDateTime written;
    TDateTime expected;
};

class PickerTimeWrites : public Controls, public ::testing::WithParamInterface<TimeWriteCase> {};

TEST_P(PickerTimeWrites, ReplaceOnlyTheTimeOfDay) {
    const TimeWriteCase& c = GetParam();
    // Both calls are needed to reach the starting value, since SetTime alone would leave the day
    // already held. The ASSERT after them stops the test if that value was not reached.
    form->Picker->SetDate(c.held);
    form->Picker->SetTime(c.held);
    ASSERT_EQ(form->Picker->Time(), c.held);
    form->Picker->SetTime(c.written);
    EXPECT_EQ(form->Picker->Time(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickerTimeWrites,
    ::testing::Values(TimeWriteCase{"TimeOfDayOnly", Design, 0.75, 38405.75},
                      TimeWriteCase{"LaterDateDiscarded", Design, 38500.75, 38405.75},
                      TimeWriteCase{"SameTimeOtherDateKept", Design, -Design, Design},
                      TimeWriteCase{"NegativeTimeTakesItsMagnitude", Design, -0.25, 38405.25},
                      // Before day 0 the time of day counts away from it.
                      TimeWriteCase{"NegativeDays", -2.25, 0.5, -2.5}),
    rows::ByName());

TEST_F(Controls, PickerRefusesAZeroValue) {
    // 0.1 lies on day 0 without being zero, so the picker can be brought to that day without
    // meeting the refusal under test.
    form->Picker->SetDate(0.1);
    form->Picker->SetTime(0.25);
    ASSERT_EQ(form->Picker->Time(), 0.25);
    try {
        form->Picker->SetTime(1.0);  // time of day 0 on day 0
        // Reached only when SetTime did not throw; FAIL then returns from the test.
        FAIL();
    } catch (const EDateTimeError& e) {
        EXPECT_EQ(e.Message(), "You must be in ShowCheckbox mode to set to this date");
    }
    // The refusal must come before anything is stored, so the earlier time is still there.
    EXPECT_EQ(form->Picker->Time(), 0.25);
}

TEST_F(Controls, ShownPickerFailsWhenItsControlRefuses) {
    form->Picker->SetDate(3'000'000.0);  // past 9999-12-31, held while no control exists
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    const TDateTime held = form->Picker->Time();
    // The subtraction leaves exactly the fraction held, so the write is dropped before it reaches
    // the control and nothing is thrown, even though the control would refuse this date.
    form->Picker->SetTime(held - 3'000'000.0);  // the same time of day: nothing happens
    try {
        // A different time does reach the control, which cannot take a date so late. The picker
        // reports that with another exception type than for a zero value, and keeps what it held.
        form->Picker->SetTime(0.5);
        FAIL();
    } catch (const ECommonCalendarError& e) {
        EXPECT_EQ(e.Message(), "Failed to set calendar date or time");
    }
    EXPECT_EQ(form->Picker->Time(), held);
}

struct PickerKeyCase {
    const char* name;
    // Pressed in order once the picker has the focus. The designator (오전 or 오후) is chosen at
    // first, Right moves on by one field and End goes to the seconds.
    std::vector<int> keys;
    const char* shown;
    // The expected time of day in milliseconds, on a 24-hour clock whatever the text shows.
    int msecOfDay;
};

class PickerKeys : public Controls, public ::testing::WithParamInterface<PickerKeyCase> {};

TEST_P(PickerKeys, StepTheChosenFieldAndKeepTheDate) {
    const PickerKeyCase& c = GetParam();
    Focus(form->Picker);
    for (int key : c.keys) QTest::keyClick(form->Picker->Widget(), static_cast<Qt::Key>(key));
    auto* spin = static_cast<QAbstractSpinBox*>(form->Picker->Widget());
    EXPECT_EQ(spin->text(), QString::fromUtf8(c.shown));
    // Also proves that the day is kept. For 21:58:14 the expected value is 38405 + 79'094'000 /
    // 86'400'000, about 38405.91544.
    EXPECT_EQ(form->Picker->Time(), 38405.0 + c.msecOfDay / 86'400'000.0);
}

// A field steps without carrying into the one above it: two steps up from 58 minutes go to 59 and
// then 00, with the hour still 9. The hour is tied to the designator, though, so three steps up
// from 9 in the morning reach 12 in the afternoon.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerKeys,
    ::testing::Values(
        PickerKeyCase{"DesignatorFirst", {Qt::Key_Up}, "오후 9:58:14", MSecOfDay(21, 58, 14, 0)},
        PickerKeyCase{"HourUp", {Qt::Key_Right, Qt::Key_Up}, "오전 10:58:14", MSecOfDay(10, 58, 14, 0)},
        PickerKeyCase{"MinuteDown", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, "오전 9:57:14", MSecOfDay(9, 57, 14, 0)},
        PickerKeyCase{"SecondsWrapWithoutCarry", {Qt::Key_End, Qt::Key_Down, Qt::Key_Down}, "오전 9:58:12",
                      MSecOfDay(9, 58, 12, 0)},
        PickerKeyCase{"MinutesWrapAtTheTop", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Up}, "오전 9:00:14",
                      MSecOfDay(9, 0, 14, 0)},
        PickerKeyCase{"HourPastNoon", {Qt::Key_Right, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, "오후 12:58:14",
                      MSecOfDay(12, 58, 14, 0)},
        PickerKeyCase{"TypedMinutes", {Qt::Key_Right, Qt::Key_Right, Qt::Key_0, Qt::Key_7}, "오전 9:07:14",
                      MSecOfDay(9, 7, 14, 0)},
        PickerKeyCase{"TypedHourKeepsDesignator", {Qt::Key_Right, Qt::Key_1, Qt::Key_1}, "오전 11:58:14",
                      MSecOfDay(11, 58, 14, 0)}),
    rows::ByName());

// The picker driven with the mouse, with real events: clicks on its arrows
// and into its text, the wheel, and keys after a click.
struct PickerMouseCase {
    const char* name;
    const char* clickInto;  // the text of the field clicked into first, or null
    enum Step { UpArrow, DownArrow, WheelUp, KeyDown } step;
    // How many times the step is repeated; the click into a field happens once, before the first.
    int steps;
    const char* shown;
    bool otherWindowActive = false;  // the picker's window in the background, as on a desktop without focus
};

class PickerMouse : public Controls, public ::testing::WithParamInterface<PickerMouseCase> {
protected:
    QAbstractSpinBox* Spin() const { return static_cast<QAbstractSpinBox*>(form->Picker->Widget()); }
    // The line edit inside the spin box, where clicks into the text have to go.
    QLineEdit* Text() const { return Spin()->findChild<QLineEdit*>(); }

    // A point inside the first field of the shown text that reads `field`.
    QPoint PointOf(const QString& field) const {
        // The caret position just after the field's first character. In "오전 9:58:14" the field
        // "58" starts at index 5, so position 6 is sought. Scanning from the left, the first x
        // nearest to it lies in the right half of the 5, which is inside the field and clear of
        // the colon before it.
        const int unit = Text()->text().indexOf(field) + 1;
        for (int x = 0; x < Text()->width(); ++x)
            if (Text()->cursorPositionAt(QPoint(x, Text()->height() / 2)) == unit) return {x, Text()->height() / 2};
        // Not an ASSERT, because those return without a value and this method returns a point.
        ADD_FAILURE() << "no point shows " << field.toStdString();
        return {};
    }
    // Asks the style where it puts the arrow, since that differs from style to style. The option
    // has to describe the box as it is drawn, with its frame and button symbols, or the centre
    // found could miss the arrow.
    QPoint Arrow(QStyle::SubControl arrow) const {
        QStyleOptionSpinBox option;
        option.initFrom(Spin());
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxEditField;
        option.buttonSymbols = Spin()->buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = Spin()->hasFrame();
        return Spin()->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, Spin()).center();
    }
};

TEST_P(PickerMouse, StepsTheSelectedFieldUntilAnotherIsChosen) {
    const PickerMouseCase& c = GetParam();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    QWidget other;
    // Another window takes the activation, so the clicks that follow land on a picker without the
    // focus. The ASSERT makes sure it did, or the row would only repeat the ordinary case.
    if (c.otherWindowActive) {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    if (c.clickInto) QTest::mouseClick(Text(), Qt::LeftButton, {}, PointOf(QString::fromUtf8(c.clickInto)));
    for (int i = 0; i < c.steps; ++i) {
        switch (c.step) {
        case PickerMouseCase::UpArrow: QTest::mouseClick(Spin(), Qt::LeftButton, {}, Arrow(QStyle::SC_SpinBoxUp)); break;
        case PickerMouseCase::DownArrow:
            QTest::mouseClick(Spin(), Qt::LeftButton, {}, Arrow(QStyle::SC_SpinBoxDown));
            break;
        case PickerMouseCase::WheelUp: {
            const QPointF at = Text()->rect().center();
            // An angle of 120 is one notch of an ordinary wheel, turned away from the user, so
            // each pass steps the field once.
            QWheelEvent wheel(at, Text()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Spin(), &wheel);
            break;
        }
        case PickerMouseCase::KeyDown: QTest::keyClick(Spin(), Qt::Key_Down); break;
        }
    }
    EXPECT_EQ(Spin()->text(), QString::fromUtf8(c.shown));
    // The whole days must not move, even where a step changes morning to afternoon.
    EXPECT_EQ(std::floor(form->Picker->Time()), 38405.0);
}

// The field clicked into stays chosen through all the steps that follow. Three clicks on the
// designator go 오후, 오전, 오후; two steps up from 58 minutes end at 00 with the hour unchanged; three
// down from 9 give 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerMouse,
    ::testing::Values(
        PickerMouseCase{"Control_OneClickOnTheUpArrowStepsTheFirstField", nullptr, PickerMouseCase::UpArrow, 1,
                        "오후 9:58:14"},
        // Regression: the second click stepped the seconds, as a press moved
        // the chosen field to the caret, which a window without the focus
        // leaves at the end.
        PickerMouseCase{"ThreeClicksOnTheUpArrowStayOnTheDesignator", nullptr, PickerMouseCase::UpArrow, 3,
                        "오후 9:58:14", true},
        PickerMouseCase{"ClickIntoTheMinutesThenTheUpArrow", "58", PickerMouseCase::UpArrow, 2, "오전 9:00:14"},
        PickerMouseCase{"ClickIntoTheHourThenTheDownArrow", "9", PickerMouseCase::DownArrow, 3, "오전 6:58:14"},
        PickerMouseCase{"ClickIntoTheSecondsThenTheWheel", "14", PickerMouseCase::WheelUp, 2, "오전 9:58:16"},
        PickerMouseCase{"ClickIntoTheDesignatorThenTheDownKey", "오전", PickerMouseCase::KeyDown, 1, "오후 9:58:14"},
        PickerMouseCase{"ClickIntoTheSecondsThenTheDownKey", "14", PickerMouseCase::KeyDown, 2, "오전 9:58:12"}),
    rows::ByName());

// ---------------------------------------------------------------- the timer

TEST_F(Controls, TimerRunsOnlyWhileIntervalEnabledAndOnTimerAreSet) {
    // Takes away each of the three conditions in turn and puts it back, so that each is shown to
    // stop the timer by itself, and the timer to start again without any further call.
    TTimer timer(nullptr);
    EXPECT_FALSE(timer.Armed());  // Interval 1000 and Enabled, but no OnTimer
    timer.SetOnTimer([](TObject*) {});
    EXPECT_TRUE(timer.Armed());
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Armed());
    timer.SetInterval(10);
    EXPECT_TRUE(timer.Armed());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Armed());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Armed());
    timer.SetOnTimer(nullptr);
    EXPECT_FALSE(timer.Armed());
}

// An exception from OnTimer must be displayed and must not stop the timer: three ticks have to
// come although each one threw, with a message for each.
TEST_F(Controls, FailingTicksAreShownAndTheTimerGoesOn) {
    form->onTimer = [] { throw EConvertError("bad tick"); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ticks >= 3; }, 2000));
    EXPECT_TRUE(form->Timer1->Armed());
    EXPECT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "bad tick");
}

TEST_F(Controls, LateTicksMergeInsteadOfQueueing) {
    // The first tick proves that the timer is running; without it, the upper bound checked below
    // would also pass for a timer that never fired.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ticks >= 1; }, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // a dozen intervals without a loop
    // Read after the sleep; ticks come from the event loop, so none was counted while the thread
    // slept.
    const int before = form->ticks;
    QApplication::processEvents();
    // Ticks that queued up would arrive here about twelve at once. None at all is allowed too, as
    // the bound is only an upper one.
    EXPECT_LE(form->ticks - before, 1);
}

}  // namespace
