// Locale items on Linux.
//
// The neutral locales and the Korean ones answer the Korean reference, so a
// fresh machine shows the reference clock text. Any other locale is read from
// the C library's data and converted to code page 949:
//
//   AMDesignator, PMDesignator  AM_STR, PM_STR (empty stays empty)
//   DecimalSeparator            RADIXCHAR
//   every other item            from T_FMT and T_FMT_AMPM (StrftimeItems.cpp)
//
// A locale that is not installed, or a text that code page 949 cannot hold,
// is a failed query.

#include "LocaleSource.h"

#include "Cp949.h"
#include "Words.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <string_view>
#include <system_error>

namespace {

std::optional<AnsiString> Fit(std::string_view value, std::size_t capacity) {
    if (value.size() + 1 > capacity) return std::nullopt;
    return AnsiString(value);
}

std::string_view ReferenceItem(LocaleItem item) {
    switch (item) {
        case LocaleItem::TimeSeparator: return ":";
        case LocaleItem::AMDesignator: return KoreanAM;
        case LocaleItem::PMDesignator: return KoreanPM;
        case LocaleItem::DecimalSeparator: return ".";
        case LocaleItem::TimeFormat: return "0";
        case LocaleItem::TimeLeadingZero: return "0";
        case LocaleItem::TimeMarkPosition: return "1";
    }
    return {};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsReferenceName(const std::string& name) {
    const std::string lower = Lower(name);
    if (lower.empty() || lower == "c" || lower == "posix" || lower == "c.utf-8" || lower == "c.utf8") return true;
    // ko, ko_KR, ko.UTF-8, ko_KR.EUC-KR@modifier, ...
    return lower.compare(0, 2, "ko") == 0 &&
           (lower.size() == 2 || lower[2] == '_' || lower[2] == '.' || lower[2] == '@');
}

}  // namespace

std::optional<AnsiString> KoreanLocale::Query(LocaleItem item, std::size_t capacity) const {
    return Fit(ReferenceItem(item), capacity);
}

PosixLocale::PosixLocale(std::string name)
    : name_(std::move(name)), reference_(IsReferenceName(name_)), locale_(nullptr) {
    if (!reference_)
        locale_ = newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_TIME_MASK, name_.c_str(), static_cast<locale_t>(0));
}

PosixLocale::~PosixLocale() {
    if (locale_) freelocale(static_cast<locale_t>(locale_));
}

std::optional<AnsiString> PosixLocale::Query(LocaleItem item, std::size_t capacity) const {
    if (reference_) return Fit(ReferenceItem(item), capacity);
    if (!locale_) return std::nullopt;
    const auto loc = static_cast<locale_t>(locale_);
    std::optional<std::string> raw;
    switch (item) {
        case LocaleItem::AMDesignator: raw = nl_langinfo_l(AM_STR, loc); break;
        case LocaleItem::PMDesignator: raw = nl_langinfo_l(PM_STR, loc); break;
        case LocaleItem::DecimalSeparator: raw = nl_langinfo_l(RADIXCHAR, loc); break;
        default:
            raw = ItemFromFormats(item, nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc));
    }
    if (!raw) return std::nullopt;
    std::optional<std::string> converted;
    try {
        converted = ToCp949(*raw, nl_langinfo_l(CODESET, loc));
    } catch (const std::system_error&) {
        // Without its conversion, the item is as unknown as one that does
        // not convert.
    }
    if (!converted) return std::nullopt;
    return Fit(*converted, capacity);
}

std::string UserTimeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}
