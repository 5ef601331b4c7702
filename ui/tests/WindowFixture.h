#pragma once
// The program's main window in the fixture's application.
#include "SimulatedAlarm.h"
#include "Unit1.h"
#include "WidgetTest.h"

#include <memory>

class WindowTest : public WidgetTest {
protected:
    void TearDown() override {
        WidgetTest::TearDown();
        Form1 = nullptr;
    }

    // Created as the program creates it: FormCreate included. Timer1 then
    // wakes on the fixture's clock.
    TForm1& Create() {
        app->CreateForm(Form1, clock);
        auto simulated = std::make_unique<SimulatedAlarm>(clock);
        alarm = simulated.get();
        Form1->Timer1->SetAlarm(std::move(simulated));
        return *Form1;
    }

    SimulatedAlarm* alarm = nullptr;  // Timer1's
};
