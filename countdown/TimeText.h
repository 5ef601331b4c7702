#pragma once
// The text forms of clock values. The exact results are part of the
// contract: the remaining-time display cuts clock texts at fixed byte
// positions, and the controller reads texts back into values.

#include "AnsiString.h"
#include "DateTime.h"
#include "FormatSettings.h"

#include <cstddef>
#include <vector>

// The clock text by LongTimeFormat; negative values and values beyond a day
// included. Never fails. Built in a 256-byte buffer; longer output is cut.
// NaN and the infinities give the text of 00:00:00.
AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs);

// Where the designator and the numbers of a clock text lie, in its bytes
// [Begin, End), in the order they are written.
struct ClockTextField {
    TimeStep::Kind Kind;  // Designator, Hour, Minute or Second
    std::size_t Begin, End;
};
// TimeToStr, with the places of its fields; an empty designator has none.
AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs, std::vector<ClockTextField>& fields);
