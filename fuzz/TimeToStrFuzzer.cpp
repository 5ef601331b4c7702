// TimeToStr of any double (NaN, infinities, huge and tiny values included):
// the time of day follows its rounding rule, the text has the layout of its
// format, and StrToTime and StrToDateTime read it back to the same second.
//
// Input: exactly 8 bytes are the bits of the double; any other input is
// read as decimal text (strtod), so seeds can say "nan" or "-0.25".

#include "ClockText.h"
#include "FuzzCheck.h"
#include "FuzzSettings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double ValueOf(const std::uint8_t* data, std::size_t size) {
    double v = 0.0;
    if (size == sizeof v) {
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    return std::strtod(text.c_str(), nullptr);
}

// Milliseconds rounded half to even (the default rounding mode), the
// magnitude's remainder of a day; no finite millisecond count gives
// midnight.
TimeFields ExpectedTimeOfDay(double v) {
    const double msecs = std::nearbyint(v * static_cast<double>(MSecsPerDay));
    if (!std::isfinite(msecs)) return {0, 0, 0, 0};
    // fmod is exact, so huge values keep their true remainder.
    const auto t = static_cast<std::int32_t>(std::fmod(std::fabs(msecs), static_cast<double>(MSecsPerDay)));  // [0, 86'399'999]
    return {t / 3'600'000, t / 60'000 % 60, t % 60'000 / 1'000, t % 1'000};
}

std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// The three formats of FuzzSettings, rendered by hand.
std::string ExpectedText(const TFormatSettings& fs, const TimeFields& t) {
    const std::string designator = (t.Hour < 12 ? fs.TimeAMString : fs.TimePMString).str();
    const int hour12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    const std::string sep(1, fs.TimeSeparator);
    const std::string rest = sep + TwoDigits(t.Minute) + sep + TwoDigits(t.Second);
    const std::string& format = fs.LongTimeFormat.str();
    if (format == "AMPM h:mm:ss") return designator + " " + std::to_string(hour12) + rest;
    if (format == "h:mm:ss AMPM") return std::to_string(hour12) + rest + " " + designator;
    FUZZ_CHECK(format == "hh:mm:ss");
    return TwoDigits(t.Hour) + rest;
}

bool SameFields(const TimeFields& a, const TimeFields& b) {
    return a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second && a.MSec == b.MSec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const double value = ValueOf(data, size);
    const TimeFields fields = TimeOfDay(value);
    FUZZ_CHECK(SameFields(fields, ExpectedTimeOfDay(value)));

    const TDateTime second = static_cast<double>(MSecOfDay(fields.Hour, fields.Minute, fields.Second, 0)) /
                             static_cast<double>(MSecsPerDay);
    for (const auto& [name, fs] : FuzzSettings()) {
        AnsiString text;
        try {
            text = TimeToStr(value, fs);
        } catch (...) {
            FuzzFail("TimeToStr raised", __FILE__, __LINE__);
        }
        FUZZ_CHECK(text.str() == ExpectedText(fs, fields));

        const std::optional<TDateTime> time =
            Attempt([&] { return StrToTime(text, fs); }, "'" + text + "' is not a valid time");
        FUZZ_CHECK(time.has_value() && *time == second);
        const std::optional<TDateTime> dateTime =
            Attempt([&] { return StrToDateTime(text, fs); }, "'" + text + "' is not a valid date and time");
        FUZZ_CHECK(dateTime.has_value() && *dateTime == second);
    }
    return 0;
}
