/*
 * Gives each test its own application, with failures collected in the fixture.
 */
#include "WidgetTest.h"

#include <QTest>
#include <QWidget>

void WidgetTest::SetUp() {
    app = std::make_unique<TApplication>(noArgs_, nullptr, "countdown", ReferenceSettings());
    app->SetOnException([this](const std::exception& e) { shown.push_back(e.what()); });
}

void WidgetTest::TearDown() {
    // Members are destroyed in reverse order, so `shown` would otherwise go before the application
    // whose handler writes to it.
    app.reset();
}

void WidgetTest::ShowAndActivate(TForm& form) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    form.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
}
