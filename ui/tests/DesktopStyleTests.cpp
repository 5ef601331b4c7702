// The window in the desktop's dark style: every control turns dark with
// readable text, and back to the theme's colours; a theme that is dark
// already keeps its own.
#include "Contrast.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using DesktopStyle = WindowTest;

// Each widget the window draws, by its control's name: the colour of its
// surface and of its text.
std::map<std::string, std::pair<QColor, QColor>> Colours(TForm& form) {
    std::map<std::string, std::pair<QColor, QColor>> colours;
    const auto add = [&](const AnsiString& name, const QWidget* w) {
        colours[name.c_str()] = {w->palette().color(w->backgroundRole()), w->palette().color(w->foregroundRole())};
    };
    add(form.Name(), form.Widget());
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(form.Components(i))) add(c->Name(), c->Widget());
    return colours;
}

// Regression: the edits kept the light surface they were given at start
// under the dark palette's light text, which no longer read.
TEST_F(DesktopStyle, EveryControlTurnsDarkAndReadsThenTurnsBack) {
    TForm1& form = Create();
    ShowAndActivate(form);
    const auto light = Colours(form);
    app->SetDesktopPrefersDark(true);
    QApplication::processEvents();
    for (const auto& [name, colour] : Colours(form)) {
        const auto& [surface, text] = colour;
        EXPECT_LT(surface.lightness(), text.lightness()) << name;
        EXPECT_GE(Contrast(text, surface), ReadableContrast) << name;
    }
    app->SetDesktopPrefersDark(false);
    QApplication::processEvents();
    EXPECT_EQ(Colours(form), light);
}

TEST(DesktopStyleOfTheTheme, ADarkThemeKeepsItsOwnPalette) {
    const QPalette before = QApplication::palette();
    QPalette breezeDark = before;
    breezeDark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    breezeDark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    QApplication::setPalette(breezeDark);
    {
        int noArgs = 0;
        TApplication app(noArgs, nullptr, "countdown", ReferenceSettings());
        app.SetDesktopPrefersDark(true);
        EXPECT_EQ(QApplication::palette(), breezeDark);
    }
    QApplication::setPalette(before);
}

}  // namespace
