// TimeToStr of any double (NaN, infinities, huge and tiny values included):
// the time of day is the value's to the nearest millisecond, the text has
// the layout of its format, and StrToTime reads it back to the same second.
//
// Input: exactly 8 bytes are the bits of the double; any other input is
// read as decimal text (strtod), so seeds can say "nan" or "-0.25".

#include "TimeText.h"
#include "FuzzCheck.h"
#include "FuzzSettings.h"

#include <algorithm>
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

bool SameFields(const TimeFields& a, const TimeFields& b) {
    return a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second && a.MSec == b.MSec;
}

// The time of day of a value is that of its magnitude, within half a
// millisecond of the magnitude's true remainder of a day; the rest follows
// from the fields' ranges. NaN and the infinities give midnight.
void CheckTimeOfDay(double v, const TimeFields& t) {
    FUZZ_CHECK(t.Hour >= 0 && t.Hour <= 23 && t.Minute >= 0 && t.Minute <= 59);
    FUZZ_CHECK(t.Second >= 0 && t.Second <= 59 && t.MSec >= 0 && t.MSec <= 999);
    const double msecOfDay = MSecOfDay(t.Hour, t.Minute, t.Second, t.MSec);
    if (!std::isfinite(v)) FUZZ_CHECK(msecOfDay == 0);
    if (std::isnan(v)) return;
    FUZZ_CHECK(SameFields(TimeOfDay(-v), t));
    // Below 100,000 days the product keeps a hundredth of a millisecond.
    if (std::fabs(v) < 100'000.0) {
        const double day = static_cast<double>(MSecsPerDay);
        const double off = std::fmod(std::fabs(v) * day - msecOfDay + day, day);  // [0, day)
        FUZZ_CHECK(std::min(off, day - off) <= 0.51);
    }
}

std::string TwoDigits(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// The three formats of FuzzSettings, rendered by hand.
std::string ExpectedText(const TFormatSettings& fs, const TimeFields& t) {
    const std::string designator = (t.Hour < 12 ? fs.TimeAMString : fs.TimePMString).str();
    const int hour12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    const std::string sep(1, fs.TimeSeparator);
    const std::string rest = sep + TwoDigits(t.Minute) + sep + TwoDigits(t.Second);
    const std::string& format = fs.LongTimeFormat.Text().str();
    if (format == "AMPM h:mm:ss") return designator + " " + std::to_string(hour12) + rest;
    if (format == "h:mm:ss AMPM") return std::to_string(hour12) + rest + " " + designator;
    FUZZ_CHECK(format == "hh:mm:ss");
    return TwoDigits(t.Hour) + rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const double value = ValueOf(data, size);
    const TimeFields fields = TimeOfDay(value);
    CheckTimeOfDay(value, fields);

    const TDateTime second = static_cast<double>(MSecOfDay(fields.Hour, fields.Minute, fields.Second, 0)) /
                             static_cast<double>(MSecsPerDay);
    for (const NamedSettings& settings : FuzzSettings()) {
        const TFormatSettings& fs = settings.fs;
        FuzzContext = settings.name;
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
    }
    return 0;
}
