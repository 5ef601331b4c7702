#pragma once
// The time settings the clock-text targets run every input under.

#include "FormatSettings.h"
#include "LocaleSource.h"

#include <array>

struct NamedSettings {
    const char* name;
    TFormatSettings fs;
};

// The Korean reference (designator first), the fallback of a locale that
// answers nothing ("h:mm:ss AMPM", am/pm), and a 24-hour clock with a
// leading zero on hours.
inline const std::array<NamedSettings, 3>& FuzzSettings() {
    static const std::array<NamedSettings, 3> all = [] {
        const TFormatSettings reference = ReadFormatSettings(KoreanLocale{});
        TFormatSettings h24 = reference;
        h24.LongTimeFormat = "hh:mm:ss";
        return std::array<NamedSettings, 3>{{{"reference", reference},
                                             {"fallback", TFormatSettings{}},
                                             {"24-hour", h24}}};
    }();
    return all;
}
