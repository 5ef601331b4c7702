/*
 * Builds the one application on main's stack and keeps its address, so TestApp() may be called
 * only from then until main returns.
 */
#include "TestApp.h"

#include <QtGlobal>

namespace {
TApplication* app = nullptr;
}

TApplication& TestApp() {
    return *app;
}

int main(int argc, char** argv) {
    // Test discovery runs the program outside ctest's environment too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv, "widget_tests", ReferenceSettings());
    app = &application;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
