#pragma once
// The program's main window in the fixture's application.
#include "Unit1.h"
#include "WidgetTest.h"

#include <QFontDatabase>
#include <QString>

// The design's font, in which the window's sizes and places are measured:
// their tests skip where it is not installed, with this reason.
inline bool DesignFontInstalled() {
    return QFontDatabase::hasFamily(QStringLiteral("NanumGothic"));
}
inline constexpr const char* DesignFontMissing = "not installed: the design's font NanumGothic (Debian's fonts-nanum)";

class WindowTest : public WidgetTest {
protected:
    void TearDown() override {
        WidgetTest::TearDown();
        Form1 = nullptr;
    }

    // Created as the program creates it: FormCreate included.
    TForm1& Create() {
        app->CreateForm(Form1, clock);
        return *Form1;
    }
};
