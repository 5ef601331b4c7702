// StrToDateTime on any bytes: a success is finite, on the millisecond grid
// and used up the whole text. A text that cannot start a date (it begins
// with a letter or a designator, or has no date separator) reads exactly as
// StrToTime reads it; a time after a date adds to the date, and is taken
// from it for a date before day 0.

#include "ReadTime.h"
#include "FuzzCheck.h"
#include "FuzzSettings.h"

#include <cmath>
#include <string>

namespace {

std::optional<TDateTime> Read(const AnsiString& text, const TFormatSettings& fs) {
    return Attempt([&] { return StrToDateTime(text, fs); },
                   "'" + text + "' is not a valid date and time");
}

// No date starts here: the first byte after the blanks is a letter or a
// byte of a Hangul syllable, or no date separator parts numbers.
bool CannotBeDate(const AnsiString& text, const TFormatSettings& fs) {
    if (text.view().find(fs.DateSeparator) == std::string_view::npos) return true;
    for (unsigned char c : text.view()) {
        if (c == ' ') continue;
        return c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AnsiString text = BytesOf(data, size);
    for (const NamedSettings& settings : FuzzSettings()) {
        const TFormatSettings& fs = settings.fs;
        FuzzContext = settings.name;
        const std::optional<TDateTime> value = Read(text, fs);

        const std::optional<TDateTime> time = ReadTime(text, fs);
        if (CannotBeDate(text, fs)) {
            FUZZ_CHECK(time.has_value() == value.has_value());
            if (value) FUZZ_CHECK(*time == *value);
        }
        if (time && fs.ShortDateFormat == "yyyy-MM-dd") {
            const AnsiString sep(std::string(1, fs.DateSeparator));
            const AnsiString day38405 = "2005" + sep + "02" + sep + "22 ";
            const AnsiString dayMinus1 = "1899" + sep + "12" + sep + "29 ";
            FUZZ_CHECK(Read(day38405 + text, fs) == 38'405.0 + *time);
            FUZZ_CHECK(Read(dayMinus1 + text, fs) == -1.0 - *time);
        }
        if (!value) continue;

        FUZZ_CHECK(std::isfinite(*value));
        // Days of years 1 to 9999 keep the millisecond grid well inside a double.
        if (std::fabs(*value) < 3'000'000.0) {
            const double msecs = *value * static_cast<double>(MSecsPerDay);
            FUZZ_CHECK(std::fabs(msecs - std::nearbyint(msecs)) < 0.5);
        }
        FUZZ_CHECK(!Read(text + "x", fs).has_value());
    }
    return 0;
}
