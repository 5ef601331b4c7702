// The application: form creation, the exception display and its boxes, the
// title, the start and the end of the loop, and the settings re-read.
#include "TimeText.h"
#include "Errors.h"
#include "WidgetTest.h"
#include "TestForm.h"
#include "BoxReader.h"
#include "NamedRows.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

// ------------------------------------------------------------ CreateForm

// The ref CreateForm fills, as a global the constructor can look at.
class TSpyForm;
TSpyForm* spyRef = nullptr;
TSpyForm* seenByConstructor = nullptr;

class TSpyForm : public TTestForm {
public:
    explicit TSpyForm(TComponent* Owner) : TTestForm(Owner) {
        seenByConstructor = spyRef;
        onCreate = [this] { createdAfterConstructor = constructed; };
        constructed = true;
    }
    bool constructed = false;
    bool createdAfterConstructor = false;
};

class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner, "TNoSuchForm", {}) {}
};

int noArgs = 0;

class CreateForm : public ::testing::Test {};

TEST_F(CreateForm, RefIsSetBeforeTheConstructorAndOnCreateRunsAfterIt) {
    TApplication app(noArgs, nullptr, "t", ReferenceSettings());
    spyRef = nullptr;
    app.CreateForm(spyRef);
    ASSERT_NE(spyRef, nullptr);
    EXPECT_EQ(seenByConstructor, spyRef);
    EXPECT_EQ(app.MainForm(), spyRef);
    EXPECT_TRUE(spyRef->createdAfterConstructor);
    EXPECT_EQ(spyRef->creates, 1);
    EXPECT_EQ(spyRef->Owner(), &app);

    TTestForm* second = nullptr;
    app.CreateForm(second);
    EXPECT_EQ(app.MainForm(), spyRef);  // the first form stays the main one
}

TEST_F(CreateForm, FailedConstructionResetsTheRef) {
    TApplication app(noArgs, nullptr, "t", ReferenceSettings());
    TBrokenForm* form = reinterpret_cast<TBrokenForm*>(&app);  // anything but null
    EXPECT_THROW(app.CreateForm(form), EResNotFound);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app.MainForm(), nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
}

TEST_F(CreateForm, FailingOnCreateIsShownAndCreationCarriesOn) {
    TApplication app(noArgs, nullptr, "t", ReferenceSettings());
    std::vector<std::string> messages;
    app.SetOnException([&](const std::exception& e) { messages.push_back(e.what()); });
    struct TFailing : TTestForm {
        explicit TFailing(TComponent* o) : TTestForm(o) {
            onCreate = [] { throw EConvertError("'x' is not a valid time"); };
        }
    };
    TFailing* form = nullptr;
    app.CreateForm(form);
    EXPECT_EQ(messages, std::vector<std::string>{"'x' is not a valid time"});
    EXPECT_EQ(app.MainForm(), form);
}

// ------------------------------------------------------ handler failures

class Handlers : public WidgetTest {};

TEST_F(Handlers, FailuresReachTheDisplayAndNeverUnwindIntoQt) {
    TTestForm form(app.get());
    form.onClick = [] { throw EConvertError("'24:00:00' is not a valid time"); };
    form.Button1->Click();
    form.onClick = [] { throw std::runtime_error("plain"); };
    form.Button1->Click();
    // EAbort is silent.
    form.onClick = [] { throw EAbort("Operation aborted"); };
    form.Button1->Click();
    EXPECT_EQ(shown, (std::vector<std::string>{"'24:00:00' is not a valid time", "plain"}));
    EXPECT_EQ(form.clicks, 3);
}

struct MessageCase {
    const char* name;
    const char* message;
    const char* shown;
};

class Messages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Messages, GetAFullStopAfterACharacterAboveIt) {
    EXPECT_EQ(DisplayMessage(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Messages,
    ::testing::Values(MessageCase{"EndsInLetter", "'x' is not a valid integer value", "'x' is not a valid integer value."},
                      MessageCase{"EndsInDigit", "10", "10."},
                      MessageCase{"EndsInFullStop", "Done.", "Done."},
                      MessageCase{"Empty", "", ""},
                      MessageCase{"EndsInBlank", "a ", "a "},
                      MessageCase{"EndsInControl", "a\n", "a\n"},
                      MessageCase{"EndsInExclamationMark", "a!", "a!"},
                      MessageCase{"EndsInDash", "a-", "a-"},
                      // "/" is the first byte above ".".
                      MessageCase{"EndsInSlash", "a/", "a/."},
                      MessageCase{"EndsInHangul", "\xBD\xC3\xB0\xA3", "\xBD\xC3\xB0\xA3."},
                      // The lowest trail byte, 0x41, still sorts after ".".
                      MessageCase{"EndsInHangulWithLowestTrailByte", "\x81\x41", "\x81\x41."},
                      // "." is no trail byte: after a stray lead byte it is still the last character.
                      MessageCase{"StrayLeadByteBeforeFullStop", "\xB0.", "\xB0."}),
    rows::ByName());

struct TitleCase {
    const char* name;
    const char* path;
    const char* title;
};

class Titles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Titles, ComeFromTheExecutableName) {
    int argc = 0;
    TApplication app(argc, nullptr, GetParam().path, ReferenceSettings());
    EXPECT_EQ(app.Title(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Titles,
    // Linux programs are named in lower case, so the first byte goes to upper
    // case where Windows keeps it: "countdown" is titled "Countdown".
    ::testing::Values(TitleCase{"LowerCaseNameGetsACapital", "countdown", "Countdown"},
                      TitleCase{"CapitalKept", "/usr/bin/Countdown", "Countdown"},
                      TitleCase{"UpperCaseWithExtension", "/opt/CLOCK.EXE", "Clock"},
                      TitleCase{"DotInDirectory", "/usr/lib.d/Countdown", "Countdown"},
                      TitleCase{"FirstUpperRestLower", "./xY", "Xy"},
                      TitleCase{"HangulFirstCharacterKept", "/b/\xC4\xAB\x41", "\xC4\xAB\x61"},
                      // The trail byte "A" of 0x81 0x41 is not a letter to lower.
                      TitleCase{"TrailByteUntouched", "/b/Z\x81\x41Q", "Z\x81\x41q"}),
    rows::ByName());

// ------------------------------------------------------------ the boxes

class Boxes : public ::testing::Test {};

TEST_F(Boxes, ShowTheMessageUnderTheTitleWithTheStopIconAndOneOk) {
    TApplication app(noArgs, nullptr, "/usr/bin/countdown", ReferenceSettings());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Countdown");  // what the taskbar entry shows
    TTestForm* form = nullptr;
    app.CreateForm(form);
    BoxReader boxes;
    app.HandleException(EConvertError("\xBD\xC3\xB0\xA3"));  // 시간
    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen[0];
    EXPECT_EQ(box.caption, "Countdown");
    EXPECT_EQ(box.text, QString::fromUtf8("시간."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_EQ(box.owner, form->Widget());
    // What the user typed is shown as it stands, never read as markup.
    EXPECT_EQ(box.format, Qt::PlainText);
}

TEST_F(Boxes, AbortIsSilentInHandlersButShownAtStartUp) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    BoxReader boxes;
    app.HandleException(EAbort("Operation aborted"));
    EXPECT_TRUE(boxes.seen.empty());
    // A failure of start-up, before any form: the box has no owner.
    app.ShowException(EAbort("Operation aborted"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "Operation aborted.");
    EXPECT_EQ(boxes.seen[0].owner, nullptr);
}

TEST_F(Boxes, BlockTheOtherWindowsAndGiveTheActivationBack) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    form->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    // A click as the window system delivers it, so that modality applies.
    QWindow* window = form->Widget()->windowHandle();
    const QPoint onButton = form->Button1->Widget()->geometry().center();
    QTest::mouseClick(window, Qt::LeftButton, {}, onButton);
    ASSERT_EQ(form->clicks, 1);
    form->Edit1->Widget()->setFocus();

    BoxReader boxes([&](std::size_t, QMessageBox&) { QTest::mouseClick(window, Qt::LeftButton, {}, onButton); });
    app.HandleException(EConvertError("x"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(form->clicks, 1);  // the window took no click while the box was open
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form->Widget(); }, 1000));
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1->Widget());
}

// A native window for each control would be, on Wayland, a subsurface that
// Qt never repaints: a change of the palette left the old colours on screen.
TEST_F(Boxes, LeaveTheControlsOfTheirWindowWithoutWindowsOfTheirOwn) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    BoxReader boxes;
    app.HandleException(EConvertError("x"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    for (const QWidget* control : form->Widget()->findChildren<QWidget*>())
        EXPECT_FALSE(control->internalWinId()) << control->metaObject()->className();
}

TEST_F(Boxes, TicksGoOnWhileABoxIsOpenAndTheirFailuresOpenNoSecond) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->onTimer = [] { throw EConvertError("tick"); };
    int ticksAtOpen = 0, ticksAtClose = 0, boxesOpen = 0;
    bool okStillDown = false;
    BoxReader boxes([&](std::size_t index, QMessageBox& box) {
        if (index == 0) {
            QAbstractButton* ok = box.button(QMessageBox::Ok);
            ok->setDown(true);  // the user is pressing OK
            ticksAtOpen = form->ticks;
            QTest::qWait(150);
            ticksAtClose = form->ticks;
            boxesOpen = OpenBoxes();
            okStillDown = ok->isDown();
            ok->setDown(false);
        } else {
            form->Timer1->SetEnabled(false);
        }
    });
    // The first box, then the next failing tick after it closes opens one more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.seen.size() == 2 && !app.ShowingException(); }, 3000));
    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxesOpen, 1);
    EXPECT_GE(ticksAtClose - ticksAtOpen, 3);  // 10 ms ticks, and each one failed
    EXPECT_TRUE(okStillDown);  // their failures leave the press on OK alone
}

// Regression: a box that itself failed (here its own loop) left the display
// taken for good, and no failure after it was ever shown.
TEST_F(Boxes, ABoxThatFailsLeavesTheDisplayFree) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    BoxReader boxes([](std::size_t index, QMessageBox&) {
        if (index == 0) throw std::runtime_error("the box failed");
    });
    EXPECT_THROW(app.ShowException(EConvertError("first")), std::runtime_error);
    EXPECT_FALSE(app.ShowingException());
    app.ShowException(EConvertError("second"));
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].text, "second.");
}

// Regression: a tick that failed every time (a clock past 9999-12-31) opened
// its box again after every OK, and the box held back the request to close
// the main window, so only a kill ended the program.
TEST_F(Boxes, ClosingTheMainWindowUnderABoxEndsTheApplication) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->onTimer = [] { throw EConvertError("Invalid argument to date encode"); };
    QObject context;
    int boxesSeen = 0;
    bool closeRequested = false, gaveUp = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (OpenBoxes() == 0 || closeRequested) return;
        ++boxesSeen;
        closeRequested = true;
        form->Widget()->windowHandle()->close();  // as the window's close box asks
    });
    poll.start(5);
    QTimer::singleShot(3000, &context, [&] {
        gaveUp = true;
        app.Terminate();
    });
    app.Run();
    EXPECT_FALSE(gaveUp);
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(boxesSeen, 1);
    EXPECT_FALSE(app.ShowingException());
    EXPECT_EQ(OpenBoxes(), 0);
    EXPECT_FALSE(form->Widget()->isVisible());
}

// A message of any length: the box fits on the screen, and a screen reader
// reads the whole text.
TEST_F(Boxes, FitOnTheScreenWhileTheirTextKeepsEveryCharacter) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    for (const std::string& text : {std::string("'24:00:00' is not a valid time"), std::string(100'000, '7'),
                                    "'" + std::string(50'000, 'a') + " " + std::string(50'000, 'b') + "'"}) {
        const QString shown = QString::fromStdString(text) + (text.back() > '.' ? "." : "");
        QRect box, screen;
        QString spoken;
        BoxReader boxes([&](std::size_t, QMessageBox& b) {
            box = b.frameGeometry();
            screen = b.screen()->availableGeometry();
            if (auto* label = b.findChild<QLabel*>("qt_msgbox_label"))
                spoken = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        });
        app.HandleException(EConvertError(AnsiString(text)));
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(screen.contains(box)) << text.size() << " bytes: " << box.width() << "x" << box.height();
        EXPECT_TRUE(spoken == shown) << text.size() << " bytes: " << spoken.size() << " characters spoken";
    }
}

// Regression: screen readers were told the box was not modal, and read its
// message twice, from its label and from its own description.
TEST_F(Boxes, AreModalAlertsToScreenReadersThatReadTheMessageOnce) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    QAccessible::Role role{};
    QAccessible::State state;
    QString name, description, label;
    BoxReader boxes([&](std::size_t, QMessageBox& b) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&b);
        role = box->role();
        state = box->state();
        name = box->text(QAccessible::Name);
        description = box->text(QAccessible::Description);
        if (auto* l = b.findChild<QLabel*>("qt_msgbox_label"))
            label = QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name);
    });
    app.HandleException(EConvertError("'24:00:00' is not a valid time"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_TRUE(state.modal);
    EXPECT_EQ(name, "Countdown");
    EXPECT_EQ(label, "'24:00:00' is not a valid time.");
    EXPECT_EQ(description, "");
}

// Regression: a window manager that minimises the box alone (KWin) left
// the main window active, taking no input, with the box out of sight.
TEST_F(Boxes, MinimisedAloneComeBackWhenTheMainWindowIsActivated) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    bool minimised = false, back = false;
    BoxReader boxes([&](std::size_t, QMessageBox& box) {
        box.showMinimized();
        minimised = QTest::qWaitFor([&] { return box.isMinimized(); }, 1000);
        form->Widget()->activateWindow();
        back = QTest::qWaitFor([&] { return !box.isMinimized() && QApplication::activeWindow() == &box; }, 1000);
    });
    app.HandleException(EConvertError("x"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(back);
}

struct TFailingCreate : TTestForm {
    explicit TFailingCreate(TComponent* o) : TTestForm(o) {
        onCreate = [] { throw EConvertError("'x' is not a valid time"); };
    }
};

TEST_F(Boxes, FailingFormCreateIsShownOnceBeforeTheWindowOpensAndRunsUntilClosed) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TFailingCreate* form = nullptr;
    bool visibleDuringBox = true;
    BoxReader boxes([&](std::size_t, QMessageBox&) { visibleDuringBox = form->Widget()->isVisible(); });
    app.CreateForm(form);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, "'x' is not a valid time.");
    EXPECT_FALSE(visibleDuringBox);

    QObject context;
    bool visible = false;
    int ticksInLoop = -1;
    const int ticksBefore = form->ticks;
    QTimer::singleShot(100, &context, [&] {
        visible = form->Widget()->isVisible();
        ticksInLoop = form->ticks - ticksBefore;
        form->Close();
    });
    QTimer::singleShot(3000, &context, [&] { app.Terminate(); });  // lest a fault hang the test
    app.Run();
    EXPECT_TRUE(visible);
    EXPECT_GT(ticksInLoop, 0);
    EXPECT_EQ(boxes.seen.size(), 1u);
}

// -------------------------------------------- what any handler failure ends

TEST_F(Handlers, FailureEndsMouseCaptureAPopupAndAPressedButtonFirst) {
    TTestForm form(app.get());
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    QMenu menu;
    menu.addAction("a");
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 1000));
    form.Edit1->Widget()->grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), form.Edit1->Widget());
    auto* button = static_cast<QAbstractButton*>(form.Button1->Widget());
    button->setDown(true);  // between a press and its release

    app->HandleException(EAbort("Operation aborted"));  // even a silent one
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(form.clicks, 0);  // the press ended without its click
    EXPECT_TRUE(shown.empty());
}

// ------------------------------------------------------ the start and the end

// Each builds the application it runs.
class Running : public ::testing::Test {};

TEST_F(Running, OpensTheMainFormNormallyAndItsClosingEndsRun) {
    auto app = std::make_unique<TApplication>(noArgs, nullptr, "countdown", ReferenceSettings());
    TTestForm* form = nullptr;
    app->CreateForm(form);
    const QPointer<QWidget> window = form->Widget();
    std::optional<Qt::WindowStates> state;
    bool visible = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        state = window->windowState();
        visible = window->isVisible();
        form->Close();
    });
    QTimer::singleShot(3000, &context, [&] { app->Terminate(); });  // lest a fault hang the test
    app->Run();
    EXPECT_TRUE(visible);
    EXPECT_EQ(state, Qt::WindowStates(Qt::WindowNoState));
    EXPECT_TRUE(app->Terminated());
    app.reset();
    EXPECT_TRUE(window.isNull());  // the application destroyed its form
}

// After a failed start-up the entry still reaches Run.
TEST_F(Running, WithoutAMainFormRunShowsNothingAndReturnsAtOnce) {
    TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
    TBrokenForm* form = nullptr;
    EXPECT_THROW(app.CreateForm(form), EResNotFound);
    QObject context;
    bool looped = false;
    QTimer::singleShot(0, &context, [&] {
        looped = true;
        app.Terminate();
    });
    app.Run();
    EXPECT_FALSE(looped);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible());
}

// ------------------------------------------------- regional settings change

// Sets the environment variables of the time locale for one test.
class LocaleChange : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        for (const char* name : names_) saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(names_); ++i)
            if (saved_[i])
                qputenv(names_[i], *saved_[i]);
            else
                qunsetenv(names_[i]);
        WidgetTest::TearDown();
    }

private:
    static constexpr const char* names_[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::optional<QByteArray>> saved_;
};

QString PickerText(const TTestForm& form) {
    return static_cast<QAbstractSpinBox*>(form.Picker->Widget())->text();
}

TEST_F(LocaleChange, ReadsTheSettingsAnewAndThePickerShowsThem) {
    if (const auto why = LocaleMissing("en_US.UTF-8")) GTEST_SKIP() << *why;
    TTestForm form(app.get());
    const QString korean = PickerText(form);
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "en_US.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(app->FormatSettings().TimePMString, "PM");
    const AnsiString english = TimeToStr(form.Picker->Time(), app->FormatSettings());
    EXPECT_EQ(PickerText(form), QString::fromLatin1(english.c_str()));
    EXPECT_NE(PickerText(form), korean);
}

}  // namespace
