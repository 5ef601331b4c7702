#pragma once
// Reading times and dates from text.

#include "AnsiString.h"
#include "DateTime.h"
#include "FormatSettings.h"

// Raise EConvertError "'%s' is not a valid time" / "... date and time" /
// "... date", with the whole input for %s. A date is three numbers in the
// order of ShortDateFormat's y, M and d, parted by DateSeparator; a year of
// one or two digits means 2000-2049 below 50, else 1900-1999.
TDateTime StrToTime(const AnsiString& text, const TFormatSettings& fs);
TDateTime StrToDateTime(const AnsiString& text, const TFormatSettings& fs);
TDateTime StrToDate(const AnsiString& text, const TFormatSettings& fs);

// Construction of a value from text.
enum class DateTimeKind { Date = 0, Time = 1, DateTime = 2 };
TDateTime DateTimeFromText(const AnsiString& text, DateTimeKind kind, const TFormatSettings& fs);
