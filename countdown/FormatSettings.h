#pragma once
// The time settings that all formatting and reading of times uses, passed
// to every operation that needs them. The application holds the process's
// one copy: read from the user's locale at start, and again when the
// desktop reports a change of its regional settings.

#include "AnsiString.h"
#include "TimeFormat.h"

struct TFormatSettings {
    char TimeSeparator = ':';
    AnsiString TimeAMString = "am";
    AnsiString TimePMString = "pm";
    char DecimalSeparator = '.';
    TimeFormat LongTimeFormat = "h:mm:ss AMPM";
};

class LocaleSource;

// Builds every setting from the source, with the fallbacks of a failed query.
TFormatSettings ReadFormatSettings(const LocaleSource& source);

// Returns the settings of the user's time locale (LC_ALL, else LC_TIME,
// else LANG), read from the locale on each call.
TFormatSettings GetFormatSettings();
