#include "FormatSettings.h"

#include "Exceptions.h"
#include "IntegerText.h"
#include "LocaleSource.h"
#include "ReadTime.h"
#include "TimeText.h"

#include <string>

namespace {

// One-byte settings are asked with room for the byte and its terminator, so
// a longer value fails and falls back. An empty item gives '\0', which
// formatting writes as nothing and reading never matches.
char ByteSetting(const LocaleSource& source, LocaleItem item, char fallback) {
    const std::optional<AnsiString> value = source.Query(item, 2);
    if (!value || value->Length() > 1) return fallback;
    return value->IsEmpty() ? '\0' : value->view()[0];
}

AnsiString TextSetting(const LocaleSource& source, LocaleItem item, const char* fallback) {
    std::optional<AnsiString> value = source.Query(item, 256);
    return value ? std::move(*value) : AnsiString(fallback);
}

// A failed query reads as "0", and so does a value that is no integer.
std::int32_t NumberSetting(const LocaleSource& source, LocaleItem item) {
    const std::optional<AnsiString> value = source.Query(item, 256);
    std::int32_t number = 0;
    return value && TryStrToInt(*value, number) ? number : 0;
}

// Whether the clock text of every hour, at its first and last second, reads
// back as its own time: what FormCreate and a user's locale rely on.
bool ClockTextsReadBack(const TFormatSettings& fs) {
    for (int hour = 0; hour < 24; ++hour)
        for (const int msec : {MSecOfDay(hour, 0, 0, 0), MSecOfDay(hour, 59, 59, 0)}) {
            const TDateTime value = static_cast<TDateTime>(msec) / MSecsPerDay;
            try {
                if (StrToTime(TimeToStr(value, fs), fs) != value) return false;
            } catch (const EConvertError&) {
                return false;
            }
        }
    return true;
}

// Locale data can make clock texts that do not read back: no time
// separator, a blank or a digit as one (read as part of a number), a
// 12-hour clock without designators (noon and midnight alike), designators
// the reader cannot tell apart. The item at fault falls back to the Korean
// reference item: the separator first, then both designators, and the
// whole clock text as the last resort, so that start-up never fails.
void KeepClockTextsReadable(TFormatSettings& fs) {
    if (ClockTextsReadBack(fs)) return;
    const TFormatSettings reference = ReadFormatSettings(KoreanLocale());
    const auto taken = [&fs](TFormatSettings mended) {
        if (!ClockTextsReadBack(mended)) return false;
        fs = std::move(mended);
        return true;
    };
    TFormatSettings separator = fs;
    separator.TimeSeparator = reference.TimeSeparator;
    TFormatSettings designators = fs;
    designators.TimeAMString = reference.TimeAMString;
    designators.TimePMString = reference.TimePMString;
    TFormatSettings both = designators;
    both.TimeSeparator = reference.TimeSeparator;
    if (taken(separator) || taken(designators) || taken(both)) return;
    both.DecimalSeparator = reference.DecimalSeparator;
    both.LongTimeFormat = reference.LongTimeFormat;
    fs = std::move(both);
}

}  // namespace

TFormatSettings ReadFormatSettings(const LocaleSource& source) {
    TFormatSettings fs;
    fs.TimeSeparator = ByteSetting(source, LocaleItem::TimeSeparator, ':');
    fs.TimeAMString = TextSetting(source, LocaleItem::AMDesignator, "am");
    fs.TimePMString = TextSetting(source, LocaleItem::PMDesignator, "pm");
    fs.DecimalSeparator = ByteSetting(source, LocaleItem::DecimalSeparator, '.');

    const bool twelveHour = NumberSetting(source, LocaleItem::TimeFormat) == 0;
    const bool leadingZero = NumberSetting(source, LocaleItem::TimeLeadingZero) != 0;
    const bool markFirst = NumberSetting(source, LocaleItem::TimeMarkPosition) != 0;
    std::string format;
    if (twelveHour && markFirst) format += "AMPM ";
    format += leadingZero ? "hh" : "h";
    format += ":mm:ss";
    if (twelveHour && !markFirst) format += " AMPM";
    fs.LongTimeFormat = AnsiString(std::move(format));

    KeepClockTextsReadable(fs);
    return fs;
}

TFormatSettings GetFormatSettings() { return ReadFormatSettings(PosixLocale(UserTimeLocaleName())); }
