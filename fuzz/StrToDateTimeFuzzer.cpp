// StrToDateTime on any bytes: a success is finite, on the millisecond grid
// and used up the whole text; a text that begins with a designator or any
// other letter is read as a time only, exactly as StrToTime reads it.

#include "ClockText.h"
#include "FuzzCheck.h"
#include "FuzzSettings.h"

#include <cmath>

namespace {

std::optional<TDateTime> Read(const AnsiString& text, const TFormatSettings& fs) {
    return Attempt([&] { return StrToDateTime(text, fs); },
                   "'" + text + "' is not a valid date and time");
}

std::optional<TDateTime> ReadTime(const AnsiString& text, const TFormatSettings& fs) {
    return Attempt([&] { return StrToTime(text, fs); }, "'" + text + "' is not a valid time");
}

// No date starts here: the first byte after the blanks is a letter or a
// byte of a Hangul syllable.
bool BeginsWithWord(const AnsiString& text) {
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

        if (BeginsWithWord(text)) {
            const std::optional<TDateTime> time = ReadTime(text, fs);
            FUZZ_CHECK(time.has_value() == value.has_value());
            if (value) FUZZ_CHECK(*time == *value);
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
