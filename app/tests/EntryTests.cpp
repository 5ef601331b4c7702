// The entry: how the window opens, failures of start-up and
// of FormCreate on their way to the exception display, exit code 0 on every
// path, and the executable's name as the title is made from it.
#include "AfterFirstFrame.h"
#include "Controls.h"
#include "Cp949.h"
#include "Design.h"
#include "Entry.h"
#include "Exceptions.h"
#include "HalfMadeWidget.h"
#include "Unit1.h"
#include "WidgetTest.h"
#include "Words.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

int noArgs = 0;

AnsiString Cp949(const char16_t* text) {
    return AnsiString(Utf16ToCp949(text));
}

// The exception display writes down, beside what it is given, whether the
// window was on screen then.
class Entry : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        app->SetOnException([this](const std::exception& e) {
            shown.push_back(e.what());
            windowShownAtFailure.push_back(Form1 && Form1->Widget()->isVisible());
            if (onFailure) onFailure();
        });
        context = std::make_unique<QObject>();
    }
    void TearDown() override {
        context.reset();
        WidgetTest::TearDown();
        Form1 = nullptr;
    }

    // The entry with the program's window; `inLoop` runs once the message
    // loop is going, then the loop ends.
    int RunEntry(std::function<void()> inLoop) {
        QTimer::singleShot(0, context.get(), [this, inLoop] {
            loopRan = true;
            inLoop();
            app->Terminate();
        });
        return RunApplication(*app, [this] { app->CreateForm(Form1, clock); });
    }

    std::unique_ptr<QObject> context;
    std::vector<bool> windowShownAtFailure;
    std::function<void()> onFailure;
    bool loopRan = false;
};

// As every Linux launcher starts a program: normally, at the designed place.
TEST_F(Entry, OpensTheWindowNormally) {
    Qt::WindowStates state;
    bool visible = false;
    QPoint place;
    EXPECT_EQ(RunEntry([&] {
                  QWidget* w = app->MainForm()->Widget();
                  visible = w->isVisible();
                  state = w->windowState();
                  place = w->frameGeometry().topLeft();
              }),
              0);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(state.testFlag(Qt::WindowMaximized));
    EXPECT_FALSE(state.testFlag(Qt::WindowMinimized));
    EXPECT_EQ(place, QPoint(192, 107));  // as designed, not centred
    EXPECT_TRUE(shown.empty());
}

TEST_F(Entry, StartUpFailureIsShownAndEndsWithoutAWindow) {
    const int code = RunApplication(*app, [] { throw EConvertError("'x' is not a valid time"); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, std::vector<std::string>{"'x' is not a valid time"});
    EXPECT_EQ(app->MainForm(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible());
}

// A control whose widget runs out of memory halfway, after two controls
// were made: what Qt then still holds of it must outlive the clean-up.
class THalfMade : public TWinControl {
public:
    explicit THalfMade(TComponent* Owner) : TWinControl(Owner, NewQtObject<HalfMadeWidget>(FirstParent(Owner))) {}
};

class THalfBuiltForm : public TForm {
public:
    explicit THalfBuiltForm(TComponent* Owner) : TForm(Owner, "THalfBuiltForm", {}) {}
};

// Regression: with the address space limited, std::bad_alloc out of a Qt
// widget's constructor left its parent pointing at memory the failed
// new-expression had freed, and the form's clean-up crashed on it.
TEST_F(Entry, FormThatRunsOutOfMemoryHalfBuiltEndsAsAFailedStart) {
    RegisterClass("THalfMade", [](TComponent* owner) -> TComponent* { return new THalfMade(owner); });
    THalfBuiltForm* form = nullptr;
    const int code = RunApplication(*app, [&] { app->CreateForm(form); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shown, std::vector<std::string>{std::bad_alloc().what()});
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app->MainForm(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible());
}

TEST_F(Entry, FailingFormCreateIsShownOnceBeforeTheWindowWhichThenRuns) {
    clock.SetRaw(LocalTime{2024, 5, 1, 24, 0, 0, 0});  // Now refuses hour 24
    onFailure = [this] { clock.Set(LocalTime{2024, 5, 1, 14, 0, 0, 0}); };
    bool visible = false;
    AnsiString clockText;
    EXPECT_EQ(RunEntry([&] {
                  visible = Form1->Widget()->isVisible();
                  const AnsiString ticked = KoreanPM + AnsiString(" 2:00:00");
                  if (QTest::qWaitFor([&] { return Form1->Edit1->Text() == ticked; }, 2000)) {
                      clockText = ticked;
                  } else {
                      clockText = Form1->Edit1->Text();
                  }
              }),
              0);
    EXPECT_EQ(shown, std::vector<std::string>{"Invalid argument to time encode"});
    EXPECT_EQ(windowShownAtFailure, std::vector<bool>{false});
    EXPECT_TRUE(visible);
    EXPECT_EQ(clockText, KoreanPM + AnsiString(" 2:00:00"));  // the clock ticks as usual
}

TEST(FileName, ComesToTheTitleInCodePage949) {
    EXPECT_EQ(FileNameToCp949("/usr/bin/countdown"), "/usr/bin/countdown");
    // UTF-8 bytes taken as they are would give the title rule broken syllables.
    EXPECT_EQ(FileNameToCp949("/opt/\xec\x8b\x9c\xea\xb3\x84/\xec\xb9\xb4\xec\x9a\xb4\xed\x8a\xb8.bin"),
              Cp949(u"/opt/시계/카운트.bin"));
    TApplication app(noArgs, nullptr, FileNameToCp949("/opt/\xec\xb9\xb4\xec\x9a\xb4\xed\x8a\xb8.bin"), ReferenceSettings());
    EXPECT_EQ(app.Title(), Cp949(u"카운트"));
}

TEST(FileName, ExecutablePathIsThisProgram) {
    const std::string path = ExecutablePath("not-this").str();
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "entry_tests");
}

// What waits for the window's first frame (the icon): after the frame
// where one is drawn, and all the same where none is. Regression: a window
// never drawn (one a window manager keeps minimised from the start) never
// got its icon; here the window is told it is shown and never maps.
TEST_F(Entry, WhatWaitsForTheFirstFrameComesOnceDrawnOrNot) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "never drawn");
        QWidget window;
        class PaintCounter : public QObject {
        public:
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint) ++paints;
                return false;
            }
            int paints = 0;
        } counter;
        window.installEventFilter(&counter);
        int runs = 0, paintsBeforeJob = -1;
        const QPointer<AfterFirstFrame> waiting = new AfterFirstFrame(&window, [&] {
            ++runs;
            paintsBeforeJob = counter.paints;
        });
        if (drawn) {
            window.show();
        } else {
            QShowEvent shown;
            QApplication::sendEvent(&window, &shown);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return waiting.isNull(); }, 3 * AfterFirstFrame::UndrawnMs));
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(paintsBeforeJob > 0, drawn);
    }
}

}  // namespace

void RunOutOfMemory() {
    throw std::bad_alloc();
}
