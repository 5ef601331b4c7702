#pragma once
// What every suite shares: failure messages show code page 949 bytes as
// escapes; the Korean reference settings spelled out, so that no test
// depends on the machine's locales; a zone with daylight saving; and the
// reason a test of an installed locale skips.

#include "AnsiString.h"
#include "FormatSettings.h"
#include "SimulatedClock.h"
#include "Words.h"

#include <locale.h>

#include <optional>
#include <ostream>
#include <string>

inline void PrintTo(const AnsiString& text, std::ostream* os) {
    *os << '"';
    for (const unsigned char c : text.view()) {
        if (c >= 0x20 && c < 0x7F) {
            *os << c;
        } else {
            const char* hex = "0123456789ABCDEF";
            *os << "\\x" << hex[c >> 4] << hex[c & 15];
        }
    }
    *os << '"';
}

inline TFormatSettings ReferenceSettings() {
    TFormatSettings s;
    s.TimeSeparator = ':';
    s.TimeAMString = KoreanAM;
    s.TimePMString = KoreanPM;
    s.DecimalSeparator = '.';
    s.LongTimeFormat = "AMPM h:mm:ss";
    return s;
}

// New York in 2026: EST (UTC-5), EDT (UTC-4) from 2026-03-08 02:00 EST,
// EST again from 2026-11-01 02:00 EDT.
inline SimulatedZone NewYork2026() {
    using namespace std::chrono;
    return {{{}, -5 * 3600},
            {sys_days{year{2026} / 3 / 8} + 7h, -4 * 3600},
            {sys_days{year{2026} / 11 / 1} + 6h, -5 * 3600}};
}

// Why a test that reads the installed locale `name` skips, or nothing where
// the C library has it.
inline std::optional<std::string> LocaleMissing(const char* name) {
    if (locale_t locale = newlocale(LC_ALL_MASK, name, nullptr)) {
        freelocale(locale);
        return std::nullopt;
    }
    return std::string("not installed: the locale ") + name + " (Debian's locales-all)";
}
