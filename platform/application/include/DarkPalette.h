#pragma once
// The colours of a desktop that prefers a dark style, for a platform theme
// that has only light ones.

#include <QPalette>

// Dark grey surfaces, light text, every text at least 4.5 : 1 against the
// surfaces it is drawn on (disabled text and selections included), in
// every colour group.
const QPalette& DarkPalette();

// Whether `palette` is a dark one already (Breeze Dark): its window colour
// is darker than its text.
bool IsDark(const QPalette& palette);
