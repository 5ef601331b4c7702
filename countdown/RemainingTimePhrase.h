#pragma once
// The remaining time as one phrase, for screen readers: the three fields as
// they stand, each followed by its unit word, "1시간 29분 59초".

#include "AnsiString.h"

// Each field is read without the blanks around it; one of digits only, as
// its number, without leading zeros ("01" reads "1", "00" reads "0"); any
// other text as it stands, since the fields hold what the user typed.
AnsiString RemainingTimePhrase(const AnsiString& hours, const AnsiString& minutes, const AnsiString& seconds);
