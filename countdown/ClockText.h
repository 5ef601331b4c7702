#pragma once
// The text forms of clock values. The exact results are part of the
// contract: the remaining-time display cuts clock texts at fixed byte
// positions, and the controller reads texts back into values.

#include "AnsiString.h"
#include "DateTime.h"
#include "FormatSettings.h"

#include <cstdint>

// The clock text by LongTimeFormat; negative values and values beyond a day
// included. Never fails. Built in a 256-byte buffer; longer output is cut.
// NaN and the infinities give the text of 00:00:00. Tokens: "AMPM", "h",
// "hh", "m", "mm", "s", "ss", ":" (TimeSeparator, nothing when empty),
// quoted texts; every other byte is copied.
AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings);

// Short-date text, then a blank and the time text unless the time of day
// is 00:00:00. The date is that of the value's whole days (non-finite
// values: day 0); it never fails.
AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings);

// The conversion of a value to text: below 1.0 its TimeToStr; from 1.0 on
// DateTimeToStr when it has a fraction, else the short-date text alone.
AnsiString DateTimeToText(TDateTime value, const TFormatSettings& fs = FormatSettings);

// Construction of a value from text.
enum class DateTimeKind { Date = 0, Time = 1, DateTime = 2 };
TDateTime DateTimeFromText(const AnsiString& text, DateTimeKind kind,
                           const TFormatSettings& fs = FormatSettings);

// Raise EConvertError "'%s' is not a valid time" / "... date and time" /
// "... date", with the whole input for %s. A date is three numbers in the
// order of ShortDateFormat's y, M and d, parted by DateSeparator; a year of
// one or two digits means 2000-2049 below 50, else 1900-1999.
TDateTime StrToTime(const AnsiString& text, const TFormatSettings& fs = FormatSettings);
TDateTime StrToDateTime(const AnsiString& text, const TFormatSettings& fs = FormatSettings);
TDateTime StrToDate(const AnsiString& text, const TFormatSettings& fs = FormatSettings);

// Raises EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(const AnsiString& text);
// StrToInt's reading without the exception: false where StrToInt raises.
bool TryStrToInt(const AnsiString& text, std::int32_t& value);
AnsiString IntToStr(std::int32_t value);

// Drops every byte <= 0x20 from both ends; bytes >= 0x80 stay.
AnsiString Trim(const AnsiString& text);
