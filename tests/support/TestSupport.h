#pragma once
// What every suite shares: failure messages show code page 949 bytes as
// escapes, and the Korean reference settings spelled out, so that no test
// depends on the machine's locales.

#include "AnsiString.h"
#include "FormatSettings.h"

#include <ostream>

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
    s.TimeAMString = "\xBF\xC0\xC0\xFC";  // 오전
    s.TimePMString = "\xBF\xC0\xC8\xC4";  // 오후
    s.DecimalSeparator = '.';
    s.LongTimeFormat = "AMPM h:mm:ss";
    s.DateSeparator = '-';
    s.ShortDateFormat = "yyyy-MM-dd";
    return s;
}
