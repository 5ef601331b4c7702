#pragma once
// The one application of the widget tests, and a fixture that collects what
// reaches its exception display instead of opening message boxes.

#include "Application.h"
#include "TestSupport.h"

#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

TApplication& TestApp();

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp().SetFormatSettings(ReferenceSettings());
        TestApp().SetOnException([this](const std::exception& e) { shown.push_back(e.what()); });
    }
    void TearDown() override {
        TestApp().SetOnException(nullptr);
    }

    std::vector<std::string> shown;  // messages that reached the display
};
