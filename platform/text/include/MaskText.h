#pragma once
// The two-digit edit mask "99": the text a field shows for a text the
// program writes, and the text a read of the field returns for the text
// it shows.
//
// Lengths count code page 949 characters (as Cp949CharLength splits them),
// not bytes: the field has two positions, each holding one character, so a
// Hangul syllable written by the program takes one position and is never cut
// in half. For digits and ASCII text, characters and bytes are the same.

#include "AnsiString.h"

inline constexpr int MaskPositions = 2;
inline constexpr char MaskBlank = '_';

// Returns the text shown for `text`: its first two characters, padded with
// "_" to two, with every blank replaced by "_"; any other character is kept.
// "7" shows as "7_", "123" as "12", " 5" as "_5".
AnsiString MaskWriteText(const AnsiString& text);

// Returns the text a read gives for `shown`: trailing "_" removed, any other
// "_" replaced by a blank, then padded with blanks to two characters; a
// longer text is not cut.
// "05" reads "05", "5_" reads "5 ", "_5" reads " 5", "__" reads "  ".
AnsiString MaskReadText(const AnsiString& shown);
