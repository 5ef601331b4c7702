#pragma once
// The one application of the widget tests, and a fixture that collects what
// reaches its exception display instead of opening message boxes.

#include "Application.h"
#include "FormatSettings.h"

#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

TApplication& TestApp();

// Failures print the bytes, not the object.
inline void PrintTo(const AnsiString& s, std::ostream* os) {
    *os << '"' << s.str() << '"';
}
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = FormatSettings;
        FormatSettings = ReadFormatSettings(KoreanLocale());
        TestApp().SetOnException([this](const std::exception& e) { shown.push_back(e.what()); });
    }
    void TearDown() override {
        TestApp().SetOnException(nullptr);
        FormatSettings = savedSettings_;
    }

    std::vector<std::string> shown;  // messages that reached the display

private:
    TFormatSettings savedSettings_;
};
