#pragma once
// The remaining time as one phrase, for screen readers.

#include "AnsiString.h"

// Returns the three fields as they stand, each followed by its unit word:
// "1시간 29분 59초". Each field is trimmed of blanks; one of digits only is
// written as its number, without leading zeros ("01" gives "1", "00" gives
// "0"); any other text is written unchanged, since the fields hold whatever
// the user typed.
AnsiString RemainingTimePhrase(const AnsiString& hours, const AnsiString& minutes, const AnsiString& seconds);
