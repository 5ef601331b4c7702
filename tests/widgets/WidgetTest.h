#pragma once
// The fixture of every widget test: an application of the test's own under
// the Korean reference settings, on a clock that stands at 14:00:00 until
// the test moves it, with every failure that would reach the exception
// display captured in `shown` instead of a message box.

#include "Application.h"
#include "SimulatedClock.h"
#include "Forms.h"
#include "QStringPrint.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A scale factor below 1 that QT_SCALE_FACTOR asked for, which main() took
// out of Qt's hands as the program does (TakeScaleFactorBelowOne); else 1.
double ScaleFactorBelowOne();

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the form and waits until it is on screen and active.
    void ShowAndActivate(TForm& form);

    SimulatedClock clock{LocalTime{2024, 5, 1, 14, 0, 0, 0}};
    std::unique_ptr<TApplication> app;
    std::vector<std::string> shown;  // messages that reached the display

private:
    int noArgs_ = 0;
};
