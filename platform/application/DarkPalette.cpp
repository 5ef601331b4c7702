/*
 * Builds one dark QPalette on first use and tells dark palettes from light ones. MakeDarkPalette
 * fills each colour group from a few shared greys, and DarkPalette keeps the result for the life
 * of the program; IsDark works on whatever palette it is handed.
 */
#include "DarkPalette.h"

#include <QColor>

namespace {

QPalette MakeDarkPalette() {
    // Adwaita's dark surfaces; the disabled grey is lighter than Adwaita's,
    // whose 3.9 : 1 would not read.
    const QColor window(0x35, 0x35, 0x35), base(0x2d, 0x2d, 0x2d), text(0xee, 0xee, 0xec);
    const QColor disabled(0xa8, 0xa8, 0xa8), highlight(0x15, 0x53, 0x9e);
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The disabled group differs only in WindowText, Text and ButtonText: these drop to the
        // 0xa8 grey, about 5.2 : 1 on the 0x35 window.
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, off ? disabled : text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, off ? disabled : text);
        p.setColor(group, QPalette::PlaceholderText, disabled);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, off ? disabled : text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, base);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Highlight, highlight);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        p.setColor(group, QPalette::LinkVisited, QColor(0xc5, 0x8a, 0xf9));
        // The bevels, lightest to darkest.
        p.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(group, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        p.setColor(group, QPalette::Mid, QColor(0x2a, 0x2a, 0x2a));
        p.setColor(group, QPalette::Dark, QColor(0x1e, 0x1e, 0x1e));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    return p;
}

}  // namespace

const QPalette& DarkPalette() {
    // Built once, on the first call; callers share this object and must copy it to change a
    // colour.
    static const QPalette palette = MakeDarkPalette();
    return palette;
}

bool IsDark(const QPalette& palette) {
    // lightness() is HSL, from 0 to 255: MakeDarkPalette's window gives 53 and its text 237, so
    // the answer is true. Equal values count as not dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}
