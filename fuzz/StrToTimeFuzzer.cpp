// StrToTime on any bytes: a success is a time of day on the millisecond grid
// that used up the whole text, and blanks around the text change nothing.

#include "FuzzCheck.h"
#include "FuzzSettings.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AnsiString text = BytesOf(data, size);
    for (const NamedSettings& settings : FuzzSettings()) {
        const TFormatSettings& fs = settings.fs;
        FuzzContext = settings.name;
        const std::optional<TDateTime> value = ReadTime(text, fs);

        const std::optional<TDateTime> padded = ReadTime(" " + text + "  ", fs);
        FUZZ_CHECK(padded.has_value() == value.has_value());
        if (!value) continue;
        FUZZ_CHECK(*padded == *value);

        FUZZ_CHECK(*value >= 0.0 && *value < 1.0);
        const double msecs = *value * static_cast<double>(MSecsPerDay);
        FUZZ_CHECK(std::fabs(msecs - std::nearbyint(msecs)) < 1e-3);

        // A byte that no step can take must make the text fail.
        FUZZ_CHECK(!ReadTime(text + "x", fs).has_value());
        FUZZ_CHECK(!ReadTime(text + "::", fs).has_value());
    }
    return 0;
}
