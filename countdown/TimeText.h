#pragma once
// The text forms of clock values. The exact bytes are part of the contract:
// the remaining-time display cuts clock texts at fixed byte positions, and
// the countdown reads texts back into values.

#include "AnsiString.h"
#include "DateTime.h"
#include "FormatSettings.h"

#include <cstddef>
#include <vector>

// Returns the clock text of `value` by LongTimeFormat, for negative values
// and values beyond a day as well. Never fails. The text is built in a
// 256-byte buffer, so longer output is cut. NaN and the infinities give the
// text of 00:00:00.
AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs);

// Where the designator and the numbers of a clock text lie, in its bytes
// [Begin, End), in the order they are written.
struct ClockTextField {
    TimeStep::Kind Kind;  // Designator, Hour, Minute or Second
    std::size_t Begin, End;
};
// Returns TimeToStr() and sets `fields` to the places of its fields; an
// empty designator has no entry.
AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs, std::vector<ClockTextField>& fields);
