#pragma once
// Reading times from text.

#include "AnsiString.h"
#include "DateTime.h"
#include "FormatSettings.h"

// Raises EConvertError "'%s' is not a valid time", with the whole input
// for %s.
TDateTime StrToTime(const AnsiString& text, const TFormatSettings& fs);
