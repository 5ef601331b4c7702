// The main window: its design, its controls in place, the keyboard, the
// accessible names, the scaling, and the clock running in it.
#include "DesignResource.h"
#include "QtText.h"
#include "WindowFixture.h"
#include "Words.h"
#include "NamedRows.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

using Window = WindowTest;

// The labels' captions, which the design holds: the boxes' names too.
constexpr const char* CurrentTimeName = "\xC7\xF6\xC0\xE7\xBD\xC3\xB0\xA3";    // 현재시간
constexpr const char* EndTimeName = "\xC1\xBE\xB7\xE1\xBD\xC3\xB0\xA3";        // 종료시간
constexpr const char* RemainingTimeName = "\xB3\xB2\xC0\xBA\xBD\xC3\xB0\xA3";  // 남은시간

// ------------------------------------------------------------ the design

TEST(Design, ControlsInCreationOrderWithBoundsFirst) {
    // Children come in the order the design lists them. The names check below also pins the
    // position the picker is later fetched by: index 4, the fifth name.
    const DesignObject d = FindDesign("TForm1");
    std::vector<std::string> names;
    for (const DesignObject& c : d.children) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Label1", "Label2", "Label4", "Button1", "DateTimePicker", "Edit1",
                                               "edit2", "MaskEdit1", "MaskEdit2", "MaskEdit3", "Timer1"}));
    // Gives the position of a setting within a component, or -1 when the component doesn't have
    // it. Comparing positions is how this test checks the order in which settings are listed.
    auto index = [](const DesignObject& c, const char* setting) {
        for (std::size_t i = 0; i < c.settings.size(); ++i)
            if (c.settings[i].name == setting) return static_cast<int>(i);
        return -1;
    };
    for (const DesignObject& c : d.children) {
        // The timer is the one component listed without bounds, so it gets a check of its own and
        // skips the four position checks below.
        if (c.className == "TTimer") {
            EXPECT_LT(index(c, "Interval"), index(c, "OnTimer"));
            continue;
        }
        EXPECT_EQ(index(c, "Left"), 0) << c.name;
        EXPECT_EQ(index(c, "Top"), 1) << c.name;
        EXPECT_EQ(index(c, "Width"), 2) << c.name;
        EXPECT_EQ(index(c, "Height"), 3) << c.name;
    }
    const DesignObject& picker = d.children[4];
    // Needed before the comparison: a missing Date would give -1, which is less than any position
    // of Time, and the order check would pass without a Date.
    ASSERT_GE(index(picker, "Date"), 0);
    EXPECT_LT(index(picker, "Date"), index(picker, "Time"));
}

// ------------------------------------------------- the window as designed

TEST_F(Window, PickerHoldsTheDesignValueBeforeFormCreate) {
    // Built directly rather than through Create(), which goes on to CreateForm and FormCreate.
    // Only this way are the design's own values still in the controls.
    TForm1 form(app.get(), clock);  // constructed only: OnCreate has not run
    // The fraction is the time of day: 0.4154398148 of 86,400 seconds is 35,894 seconds, or
    // 9:58:14, the text the picker's row in the Controls table expects.
    EXPECT_EQ(form.DateTimePicker->Time(), 38405.4154398148);
    EXPECT_EQ(form.Edit1->Text(), "");
}

// Every size here rests on the metrics of the design font, so the test is skipped where that font
// is not installed; a substitute could have another height and move the bounds.
TEST_F(Window, WindowSettings) {
    if (!DesignFontInstalled()) GTEST_SKIP() << DesignFontMissing;
    TForm1& form = Create();
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Caption(), "Form1");
    EXPECT_EQ(form.Widget()->windowTitle(), "Form1");
    EXPECT_FALSE(form.Widget()->isVisible());  // until the application shows it
    const QFont font = form.Widget()->font();
    EXPECT_EQ(QFontInfo(font).family(), "NanumGothic");
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(QFontMetrics(font).height(), 13);  // the design's text height
    // The form's background takes the palette's Button colour, not its Window colour, so the
    // comparison crosses roles on purpose.
    EXPECT_EQ(form.Widget()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));

    // The frame is known only once the window is on screen, so the outer bounds are read after
    // showing. The designed 286 x 163 is the size with the frame, not that of the client area.
    ShowAndActivate(form);
    // The outer bounds take in the frame the platform reports.
    EXPECT_EQ(form.Widget()->frameGeometry(), QRect(192, 107, 286, 163));
}

// Regression: under a tiling compositor the window took its tile, then put
// itself back to its designed size once its frame was known.
TEST_F(Window, ASizeGivenFromOutsideStandsAndTheControlsKeepTheirPlaces) {
    TForm1& form = Create();
    form.Show();
    form.Widget()->resize(1276, 771);  // as the compositor configures a tile
    // A fit that ran late would undo the resize only after some rounds of the event loop. Checking
    // the size straight after resize() would pass even then, so the loop runs for a while first.
    QTest::qWait(400);                 // past every fit to the frame
    EXPECT_EQ(form.Widget()->width(), 1276);
    EXPECT_EQ(form.Widget()->height(), 771);
    // These are the same bounds as in Button1's row of the Controls table: the larger window
    // neither moves nor stretches it.
    EXPECT_EQ(form.Button1->Widget()->geometry(), QRect(64, 104, 185, 25));
}

// One row for each visible control: its name, its bounds in the form at 96 pixels per inch, its
// tab order (-1 for the labels, which take no part in it) and the text it shows before FormCreate
// has run.
struct ControlCase {
    const char* name;
    int left, top, width, height;
    int tabOrder;
    AnsiString text;
};

class Controls : public Window, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(Controls, SitWhereTheDesignPutsThem) {
    TForm1 form(app.get(), clock);
    const ControlCase& c = GetParam();
    // The result is null both when no component has the name and when the one found is not a
    // control, so the assertion below must come before any use of it.
    auto* control = dynamic_cast<TControl*>(form.FindComponent(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Widget()->geometry(), QRect(c.left, c.top, c.width, c.height));
    EXPECT_EQ(control->TabOrder(), c.tabOrder);
    // What a control shows is read from its Qt widget, not from the TControl, so the test sees
    // what is on screen. The widget classes exclude each other, so at most one of the casts sets
    // the text; the picker is reached through the spin box class.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control->Widget())) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(control->Widget())) text = button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control->Widget())) text = edit->displayText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control->Widget())) text = spin->text();
    EXPECT_EQ(text, ToQString(c.text));
}

// Rows are named after their control. Edit1 is empty and the picker holds the design's time
// because the form is only constructed; FormCreate would put the current time in Edit1.
INSTANTIATE_TEST_SUITE_P(
    Table, Controls,
    ::testing::Values(ControlCase{"Label1", 17, 8, 98, 18, -1, CurrentTimeName},
                      ControlCase{"Label2", 17, 40, 98, 18, -1, EndTimeName},
                      ControlCase{"Label4", 17, 72, 98, 18, -1, RemainingTimeName},
                      ControlCase{"Button1", 64, 104, 185, 25, 0, StartCaption},
                      ControlCase{"DateTimePicker", 126, 40, 121, 21, 1, KoreanAM + AnsiString(" 9:58:14")},
                      ControlCase{"Edit1", 126, 8, 121, 21, 2, ""},
                      ControlCase{"edit2", 126, 72, 123, 21, 3,
                                  "     " + AnsiString(HoursName) + "       " + MinutesName + "          " + SecondsName},
                      ControlCase{"MaskEdit1", 130, 76, 15, 14, 4, "00"},
                      ControlCase{"MaskEdit2", 170, 76, 15, 14, 5, "00"},
                      ControlCase{"MaskEdit3", 210, 76, 17, 14, 6, "00"}),
    rows::ByName());

TEST_F(Window, RemainingTimeBoxAndItsFields) {
    TForm1 form(app.get(), clock);
    // Length counts bytes, not characters: the blanks are 5 + 7 + 10 = 22, and the three Korean
    // words take the other 8 at two bytes a syllable.
    EXPECT_EQ(form.edit2->Text().Length(), 30);
    EXPECT_TRUE(form.edit2->ReadOnly());
    EXPECT_TRUE(form.edit2->Bordered());
    EXPECT_TRUE(form.Edit1->Bordered());
    for (TMaskEdit* m : {form.MaskEdit1, form.MaskEdit2, form.MaskEdit3}) {
        EXPECT_FALSE(m->Bordered());
        // Over the box, inside its border, and drawn above it.
        EXPECT_TRUE(form.edit2->Widget()->geometry().contains(m->Widget()->geometry()));
        // The fields have no border, so a base colour other than the box's would show them as
        // patches on it.
        EXPECT_EQ(m->Widget()->palette().color(QPalette::Base), form.edit2->Widget()->palette().color(QPalette::Base));
    }
    EXPECT_FALSE(form.MaskEdit1->IsMasked());
    EXPECT_EQ(form.MaskEdit2->EditMask(), "99");
    EXPECT_EQ(form.MaskEdit3->EditMask(), "99");
    // Qt draws sibling widgets in the order of this list, later ones on top. A field listed before
    // the box would be hidden behind it.
    const auto children = form.Widget()->children();
    EXPECT_GT(children.indexOf(form.MaskEdit1->Widget()), children.indexOf(form.edit2->Widget()));
}

TEST_F(Window, AccessibleNames) {
    TForm1 form(app.get(), clock);
    // The two boxes and the picker are named by the labels beside them, the three fields by their
    // units, and the button by its caption.
    const std::vector<std::pair<TControl*, const char*>> names = {
        {form.Edit1, CurrentTimeName}, {form.DateTimePicker, EndTimeName}, {form.edit2, RemainingTimeName},
        {form.MaskEdit1, HoursName},   {form.MaskEdit2, MinutesName},     {form.MaskEdit3, SecondsName},
        {form.Button1, StartCaption}};
    for (const auto& [control, name] : names) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control->Widget());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), ToQString(name)) << control->Name().str();
    }
    // The button is named by its caption, whatever it reads now.
    form.Button1->SetCaption(StopCaption);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.Button1->Widget())->text(QAccessible::Name), ToQString(StopCaption));
}

// Regression: the window was a nameless client area to screen readers
// (AT-SPI's "filler"), with no frame to announce or read the title of.
TEST_F(Window, IsAFrameToScreenReadersNamedByItsCaptionWithTheControlsInside) {
    TForm1& form = Create();
    ShowAndActivate(form);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.Widget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Form1");
    std::vector<QObject*> children;
    // The labels may be among the children too, so the check below asks only that each listed
    // control is there, not that the lists are equal.
    for (int i = 0; i < window->childCount(); ++i) children.push_back(window->child(i)->object());
    for (TControl* control : std::initializer_list<TControl*>{form.Button1, form.DateTimePicker, form.Edit1, form.edit2,
                                                               form.MaskEdit1, form.MaskEdit2, form.MaskEdit3})
        EXPECT_NE(std::find(children.begin(), children.end(), control->Widget()), children.end()) << control->Name().str();
}

// ---------------------------------------------------------- the keyboard

TEST_F(Window, FocusStartsOnButton1AndTabWrapsBothWays) {
    TForm1& form = Create();
    ShowAndActivate(form);
    // The expected ring in tab order. The read-only box is a stop in it like the others.
    const std::vector<TControl*> order = {form.Button1,   form.DateTimePicker, form.Edit1,    form.edit2,
                                          form.MaskEdit1, form.MaskEdit2,      form.MaskEdit3};
    EXPECT_EQ(form.ActiveControl(), form.Button1);
    // Runs one step past the last control to see the wrap: with 7 controls, step 7 expects order[7
    // % 7], Button1 again. That is also where the backward loop has to start.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(form.ActiveControl(), order[i % order.size()]) << "Tab " << i;
    }
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Backwards, step 1 expects order[6], MaskEdit3, and step 7 expects order[0], Button1.
        EXPECT_EQ(form.ActiveControl(), order[(order.size() - i) % order.size()]) << "Shift+Tab " << i;
    }
}

TEST_F(Window, ArrowKeysMoveTheFocusWhileButton1HasIt) {
    TForm1& form = Create();
    ShowAndActivate(form);
    const struct {
        Qt::Key key;
        TControl* expected;
    } moves[] = {{Qt::Key_Right, form.DateTimePicker}, {Qt::Key_Down, form.DateTimePicker},
                 {Qt::Key_Left, form.MaskEdit3},       {Qt::Key_Up, form.MaskEdit3}};
    for (const auto& m : moves) {
        // Each move takes the focus away from Button1, so it is given back before the next key.
        form.Button1->Widget()->setFocus();
        QTest::keyClick(form.Button1->Widget(), m.key);
        EXPECT_EQ(form.ActiveControl(), m.expected) << m.key;
    }
    EXPECT_EQ(form.Button1->Caption(), StartCaption);  // no click
}

// Each click toggles the caption, so the captions count the clicks: Escape makes none, then
// Return, Space and the keypad's Enter make one each, which leaves the countdown running with
// StopCaption.
TEST_F(Window, EnterAndSpaceClickButton1OnlyWhileItHasTheFocus) {
    TForm1& form = Create();
    ShowAndActivate(form);
    QWidget* button = form.Button1->Widget();
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(form.Button1->Caption(), StartCaption);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(form.Button1->Caption(), StopCaption);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(form.Button1->Caption(), StartCaption);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.Button1->Caption(), StopCaption);
    for (TControl* other : std::vector<TControl*>{form.Edit1, form.MaskEdit2, form.DateTimePicker}) {
        other->Widget()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(form.Button1->Caption(), StopCaption) << other->Name().str();
    }
}

// ----------------------------------------------------- the clock running

TEST_F(Window, ClockRunsInEdit1AndReplacesTypedText) {
    TForm1& form = Create();
    EXPECT_EQ(form.Edit1->Text(), KoreanPM + AnsiString(" 2:00:00"));  // by FormCreate
    ShowAndActivate(form);
    // Moving the clock only makes the tick due; the event loop inside qWaitFor delivers it.
    clock.Advance(1'000);
    const AnsiString next = KoreanPM + AnsiString(" 2:00:01");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Edit1->Text() == next; }));
    form.Edit1->Widget()->setFocus();
    QTest::keyClicks(form.Edit1->Widget(), "typed");
    clock.Advance(10);  // to the next point of Timer1's grid
    // The clock is then at 14:00:01.010, still the same second, so the text to wait for is the one
    // that was typed over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Edit1->Text() == next; }));
    EXPECT_TRUE(shown.empty());
}

TEST_F(Window, TypedDurationCountsDownOnScreen) {
    TForm1& form = Create();
    ShowAndActivate(form);
    // A tick first: a press before it would count from FormCreate's time of day.
    clock.Advance(1'000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Edit1->Text() == KoreanPM + AnsiString(" 2:00:01"); }));
    auto* minutes = static_cast<QLineEdit*>(form.MaskEdit2->Widget());
    minutes->setFocus();
    // The minutes field has an input mask, under which typed characters replace those at the
    // cursor. From position 0, "10" overwrites both digits.
    minutes->setCursorPosition(0);
    QTest::keyClicks(minutes, "10");
    // The key goes straight to the button's widget, so the press works although the minutes field
    // was the last to be given the focus.
    QTest::keyClick(form.Button1->Widget(), Qt::Key_Space);
    EXPECT_EQ(minutes->displayText(), "10");
    clock.Advance(1'000);
    // 10 minutes less one second is 00 09 59. Once the seconds are seen to change, the tick that
    // wrote them has finished, so the other two fields can be read without waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.MaskEdit3->Text() == "59"; }));
    EXPECT_EQ(form.MaskEdit2->Text(), "09");
    EXPECT_EQ(form.MaskEdit1->Text(), "00");
}

// A screen reader reads 남은시간 as one phrase of the three fields, which
// follows them whoever changes them; the fields keep their own names.
TEST_F(Window, RemainingTimeReadsAsOnePhraseThatFollowsTheFields) {
    TForm1& form = Create();
    ShowAndActivate(form);
    // Asks for the description afresh at every call, so that the waits below see each change and a
    // failure prints the phrase as it stands then.
    const auto read = [&] {
        return QAccessible::queryAccessibleInterface(form.edit2->Widget())->text(QAccessible::Description);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return read() == QString::fromUtf8("0시간 0분 0초"); })) << read().toStdString();

    auto* hours = static_cast<QLineEdit*>(form.MaskEdit1->Widget());
    hours->setFocus();
    // The hours field has no mask, so typing inserts instead of replacing. Selecting everything
    // first makes "1" the whole text.
    hours->selectAll();
    QTest::keyClicks(hours, "1");  // typed by the user
    auto* minutes = static_cast<QLineEdit*>(form.MaskEdit2->Widget());
    minutes->setFocus();
    minutes->setCursorPosition(0);
    QTest::keyClicks(minutes, "30");
    EXPECT_TRUE(QTest::qWaitFor([&] { return read() == QString::fromUtf8("1시간 30분 0초"); })) << read().toStdString();

    clock.Advance(1'000);  // a tick first, for the press to count from
    // Gives the event loop time to deliver that tick before the press. The press then counts from
    // the new time, and the next second takes 1:30:00 to 1:29:59.
    QTest::qWait(50);
    QTest::keyClick(form.Button1->Widget(), Qt::Key_Space);
    clock.Advance(1'000);  // written by the countdown
    EXPECT_TRUE(QTest::qWaitFor([&] { return read() == QString::fromUtf8("1시간 29분 59초"); })) << read().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.MaskEdit1->Widget())->text(QAccessible::Name), QString::fromUtf8("시간"));
}

// ------------------------------------------------------------ scaling

TEST_F(Window, ScalesToAScreenOf120PixelsPerInch) {
    // Set before the form is constructed, as the form takes its font and its scale from it while
    // it is built.
    app->SetPixelsPerInch(120);
    TForm1 form(app.get(), clock);
    const QFont font = form.Widget()->font();
    EXPECT_EQ(font.pixelSize(), 14);  // 11 * 120 / 96, rounded
    // Later expectations are worked out from the height measured here, not from fixed pixels, so
    // this test needs no skip when the design font is missing.
    const int textHeight = QFontMetrics(font).height();
    // At a height of 13 the scale would be 1 and the checks below would hold without any scaling.
    ASSERT_NE(textHeight, 13);
    EXPECT_EQ(form.TextHeight(), textHeight);
    EXPECT_EQ(form.Button1->Left(), MulDiv(64, textHeight, 13));
    // Both edges are scaled and the width is what lies between them. At a text height of 16, say,
    // the edges 64 and 249 become 79 and 306, a width of 227, where scaling 185 alone would give
    // 228.
    EXPECT_EQ(form.Button1->Width(), MulDiv(64 + 185, textHeight, 13) - MulDiv(64, textHeight, 13));
    // These heights follow the font instead of the scale: the text height plus 8, which at 13 is
    // the design's 21. At 16 it is 24, where scaling 21 would give 26.
    for (TControl* c : std::vector<TControl*>{form.Edit1, form.edit2, form.DateTimePicker})
        EXPECT_EQ(c->Height(), textHeight + 8) << c->Name().str();
    for (TMaskEdit* m : {form.MaskEdit1, form.MaskEdit2, form.MaskEdit3})
        EXPECT_TRUE(form.edit2->Widget()->geometry().contains(m->Widget()->geometry())) << m->Name().str();
    // The window follows its controls (it used to stay 286 x 163, and the
    // controls lay outside it from about 120 pixels per inch on).
    EXPECT_EQ(form.Width(), MulDiv(286, textHeight, 13));
    EXPECT_EQ(form.Height(), MulDiv(163, textHeight, 13));
}

}  // namespace
