// The one main() of the widget tests: the process's Qt application, on
// Qt's offscreen platform whatever the session names (the tests' sizes and
// places are that platform's), made after a scale factor below 1 is taken
// from Qt.
#include "WidgetTest.h"

#include <QApplication>
#include <QtGlobal>

namespace {
double scaleFactorBelowOne = 1;
}

double ScaleFactorBelowOne() {
    return scaleFactorBelowOne;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    scaleFactorBelowOne = TakeScaleFactorBelowOne();
    QApplication qt(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
