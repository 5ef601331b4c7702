#pragma once
// Reading times from text.

#include "AnsiString.h"
#include "DateTime.h"
#include "FormatSettings.h"

// Returns the time that `text` holds, read with `fs`. Raises EConvertError
// "'%s' is not a valid time", with the whole input for %s, where it holds
// none.
TDateTime StrToTime(const AnsiString& text, const TFormatSettings& fs);
