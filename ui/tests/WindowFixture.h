#pragma once
// The program's main window in the fixture's application.
#include "Unit1.h"
#include "WidgetTest.h"

class WindowTest : public WidgetTest {
protected:
    void TearDown() override {
        WidgetTest::TearDown();
        Form1 = nullptr;
    }

    // Created as the program creates it: FormCreate included.
    TForm1& Create() {
        app->CreateForm(Form1, clock);
        return *Form1;
    }
};
