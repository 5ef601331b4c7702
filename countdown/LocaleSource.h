#pragma once
// The sources the format settings are read from: the items of a locale,
// either the Korean reference or the C library's data for a locale name.

#include "AnsiString.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The locale items the settings are built from.
enum class LocaleItem {
    TimeSeparator,     // ":"
    AMDesignator,      // "오전"
    PMDesignator,      // "오후"
    DecimalSeparator,  // "."
    TimeFormat,        // "0": 12-hour clock, "1": 24-hour clock
    TimeLeadingZero,   // "0": no leading zero on hours, "1": two digits
    TimeMarkPosition,  // "0": designator after the time, "1": before it
};

// Query() returns the value of `item`, or nullopt where the item is not
// available or its value, with a terminating zero, needs more than
// `capacity` bytes; an item whose value is empty returns "".
class LocaleSource {
public:
    virtual ~LocaleSource() = default;
    virtual std::optional<AnsiString> Query(LocaleItem item, std::size_t capacity) const = 0;
};

// The Korean reference items, whatever locales the machine has installed.
class KoreanLocale final : public LocaleSource {
public:
    std::optional<AnsiString> Query(LocaleItem item, std::size_t capacity) const override;
};

// A locale of the C library (newlocale, nl_langinfo_l), its texts converted
// to code page 949. The neutral locales (empty, "C", "POSIX", "C.UTF-8") and
// every Korean one return what KoreanLocale returns.
class PosixLocale final : public LocaleSource {
public:
    explicit PosixLocale(std::string name);
    ~PosixLocale() override;
    PosixLocale(const PosixLocale&) = delete;
    PosixLocale& operator=(const PosixLocale&) = delete;
    std::optional<AnsiString> Query(LocaleItem item, std::size_t capacity) const override;

private:
    std::string name_;
    bool reference_;
    void* locale_;  // locale_t, or null when the locale is not installed
};

// Returns the user's time locale name: LC_ALL, else LC_TIME, else LANG;
// empty where none is set.
std::string UserTimeLocaleName();

// Returns the value of `item` derived from the C library's strftime formats
// (T_FMT, T_FMT_AMPM), in the locale's code set. Only TimeFormat,
// TimeLeadingZero, TimeMarkPosition and TimeSeparator are derived; nullopt
// for the other items and where the formats lack what the item needs.
std::optional<std::string> ItemFromFormats(LocaleItem item, std::string_view timeFormat,
                                           std::string_view ampmFormat);
