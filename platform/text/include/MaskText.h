#pragma once
// The two-digit edit mask "99": what the field shows for a text the program
// writes, and what reading the field gives for the text it shows.
//
// Lengths count code page 949 characters (as Cp949CharLength splits them),
// not bytes: the field has two positions, each holding one character, so a
// Hangul syllable written by the program takes one position and is never cut
// in half. For digits and ASCII text, characters and bytes are the same.

#include "AnsiString.h"

inline constexpr int MaskPositions = 2;
inline constexpr char MaskBlank = '_';

// The first two characters, padded with "_" to two; every blank becomes "_".
// "7" shows as "7_", "123" as "12", " 5" as "_5"; any character is kept.
AnsiString MaskWriteText(const AnsiString& text);

// Trailing "_" dropped, the other "_" turned into blanks, then padded with
// blanks to two characters; a longer text is not cut.
// "05" reads "05", "5_" reads "5 ", "_5" reads " 5", "__" reads "  ".
AnsiString MaskReadText(const AnsiString& shown);
