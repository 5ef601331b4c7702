#include "FormatSettings.h"

#include "IntegerText.h"
#include "LocaleSource.h"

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

    // No fallback of their own: the reference values stand in.
    fs.DateSeparator = ByteSetting(source, LocaleItem::DateSeparator, '-');
    fs.ShortDateFormat = TextSetting(source, LocaleItem::ShortDate, "yyyy-MM-dd");
    return fs;
}

TFormatSettings GetFormatSettings() { return ReadFormatSettings(PosixLocale(UserTimeLocaleName())); }
