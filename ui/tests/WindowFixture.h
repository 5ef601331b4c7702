#pragma once
// A main window of its own application on a clock that stands at 14:00:00
// until the test moves it, under the Korean reference settings, with every
// failure the display would show captured in `shown`.
#include "Application.h"
#include "TestSupport.h"
#include "Unit1.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline bool WaitFor(const std::function<bool()>& done, int msecs = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < msecs) QTest::qWait(5);
    return done();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<TApplication>(noArgs_, nullptr, "countdown", ReferenceSettings());
        app->SetOnException([this](const std::exception& e) { shown.push_back(e.what()); });
    }
    void TearDown() override {
        app.reset();
        Form1 = nullptr;
    }

    // Created as the program creates it: FormCreate included.
    TForm1& Create() {
        app->CreateForm(Form1, clock);
        return *Form1;
    }
    void ShowAndActivate(TForm1& form) {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
        form.Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }

    SimulatedClock clock{LocalTime{2024, 5, 1, 14, 0, 0, 0}};
    std::unique_ptr<TApplication> app;
    std::vector<std::string> shown;

private:
    int noArgs_ = 0;
};
