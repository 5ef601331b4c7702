// The dark palette: every text the window, its box and its menus draw reads
// on the surface it is drawn on; and which palettes are dark already.
#include "Contrast.h"
#include "DarkPalette.h"
#include "NamedRows.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

#include <string>

namespace {

using rows::PrintTo;

struct Pair {
    const char* name;
    QPalette::ColorGroup group;
    QPalette::ColorRole text, surface;
};

const Pair Pairs[] = {
    {"window_text", QPalette::Active, QPalette::WindowText, QPalette::Window},
    // The form and its labels fill with clBtnFace, the palette's button colour.
    {"window_text_on_the_forms_face", QPalette::Active, QPalette::WindowText, QPalette::Button},
    {"edit_text", QPalette::Active, QPalette::Text, QPalette::Base},
    {"button_text", QPalette::Active, QPalette::ButtonText, QPalette::Button},
    {"selected_text", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight},
    {"tool_tip", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase},
    {"placeholder", QPalette::Active, QPalette::PlaceholderText, QPalette::Base},
    {"window_text_inactive", QPalette::Inactive, QPalette::WindowText, QPalette::Window},
    {"edit_text_inactive", QPalette::Inactive, QPalette::Text, QPalette::Base},
    {"selected_text_inactive", QPalette::Inactive, QPalette::HighlightedText, QPalette::Highlight},
    // A menu's items that cannot be chosen (Undo, Paste), a disabled edit.
    {"disabled_window_text", QPalette::Disabled, QPalette::WindowText, QPalette::Window},
    {"disabled_window_text_on_the_forms_face", QPalette::Disabled, QPalette::WindowText, QPalette::Button},
    {"disabled_edit_text", QPalette::Disabled, QPalette::Text, QPalette::Base},
    {"disabled_button_text", QPalette::Disabled, QPalette::ButtonText, QPalette::Button},
};

class DarkPaletteText : public ::testing::TestWithParam<Pair> {};

TEST_P(DarkPaletteText, Reads) {
    const Pair& p = GetParam();
    const QPalette& dark = DarkPalette();
    EXPECT_GE(Contrast(dark.color(p.group, p.text), dark.color(p.group, p.surface)), ReadableContrast);
}

INSTANTIATE_TEST_SUITE_P(Table, DarkPaletteText, ::testing::ValuesIn(Pairs), rows::ByName());

TEST(DarkPalette, IsDarkAndTheLightOnesAreNot) {
    EXPECT_TRUE(IsDark(DarkPalette()));
    // The control: the style's own palette, light.
    EXPECT_FALSE(IsDark(QApplication::style()->standardPalette()));
    // Breeze Dark's window and text colours.
    QPalette breezeDark;
    breezeDark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    breezeDark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    EXPECT_TRUE(IsDark(breezeDark));
}

}  // namespace
