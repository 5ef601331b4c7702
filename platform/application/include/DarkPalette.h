#pragma once
// A dark palette for a desktop that prefers a dark style under a platform
// theme that has only light ones.

#include <QPalette>

// Returns the dark palette: dark grey surfaces and light text, every text at
// a contrast of at least 4.5 : 1 against the surfaces it is drawn on
// (disabled text and selections included), in every colour group.
const QPalette& DarkPalette();

// Returns whether `palette` is already dark (Breeze Dark): whether its
// window colour is darker than its text colour.
bool IsDark(const QPalette& palette);
