// What a component outside any application gets of its owner chain.
#include "Controls.h"
#include "Errors.h"

#include <gtest/gtest.h>

namespace {

// Nothing above answers: a failure goes to stderr, and the format settings
// are refused in the name of the component that asks.
TEST(OutsideAnyApplication, AFailureGoesToStderrAndTheSettingsAreRefused) {
    TComponent root(nullptr);
    auto* button = new TButton(&root);
    button->SetName("Button1");
    button->SetOnClick([](TObject*) { throw EConvertError("'x' is not a valid time"); });
    testing::internal::CaptureStderr();
    button->Click();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "'x' is not a valid time\n");
    try {
        button->FormatSettings();
        FAIL() << "settings without an application";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "Button1 has no application");
    }
}

}  // namespace
