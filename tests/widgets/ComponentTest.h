#pragma once
// The fixture of the tests of components outside any application: the
// owner at the top of their chain stands in for one, with the Korean
// reference settings, and takes every failure that would reach the
// exception display into `shown` instead of a message box.

#include "Classes.h"
#include "QStringPrint.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class TTestOwner : public TComponent {
public:
    explicit TTestOwner(std::vector<std::string>& shown) : TComponent(nullptr), shown_(shown) {}

    void HandleException(const std::exception& e) override { shown_.push_back(e.what()); }
    const TFormatSettings* FindFormatSettings() const override { return &settings_; }

private:
    std::vector<std::string>& shown_;
    const TFormatSettings settings_ = ReferenceSettings();
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override { owner = std::make_unique<TTestOwner>(shown); }
    void TearDown() override { owner.reset(); }

    std::vector<std::string> shown;  // messages that reached the display
    std::unique_ptr<TTestOwner> owner;
};
