#include "ClockText.h"

#include "Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// A magnitude below 2^63 rounded to a whole count by the current rounding
// mode (to nearest, half to even), as nearbyint does, but without a call.
std::uint64_t RoundToWhole(double a) {
#if defined(__SSE2__) && defined(__x86_64__)
    return static_cast<std::uint64_t>(_mm_cvtsd_si64(_mm_set_sd(a)));
#else
    return static_cast<std::uint64_t>(std::nearbyint(a));
#endif
}

// NaN and the infinities have no time of day to speak of: they give 00:00:00,
// and as dates they read as day 0, so that rendering never fails.
TimeFields TimeOfDayOf(TDateTime value) {
    constexpr double TwoTo63 = 9'223'372'036'854'775'808.0;
    // Rounding the magnitude is rounding the value: half to even is
    // symmetric about zero.
    const double a = std::fabs(value * static_cast<double>(MSecsPerDay));
    std::uint32_t ms;  // [0, 86'399'999]
    if (a < TwoTo63) [[likely]] {
        ms = static_cast<std::uint32_t>(RoundToWhole(a) % static_cast<std::uint64_t>(MSecsPerDay));
    } else {
        if (!std::isfinite(a)) return {0, 0, 0, 0};
        // fmod is exact, so every finite magnitude has a defined remainder.
        ms = static_cast<std::uint32_t>(std::fmod(a, static_cast<double>(MSecsPerDay)));
    }
    // Side by side rather than one after the other, for a shorter chain.
    const std::uint32_t hours = ms / 3'600'000, minutes = ms / 60'000, seconds = ms / 1'000;
    return {static_cast<int>(hours), static_cast<int>(minutes - hours * 60), static_cast<int>(seconds - minutes * 60),
            static_cast<int>(ms - seconds * 1'000)};
}

}  // namespace

TimeFields TimeOfDay(TDateTime value) { return TimeOfDayOf(value); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// A lead byte of a two-byte code page 949 character; its trail byte may be
// an ASCII letter and must not be taken for a format token.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE; }

bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (word.empty() || text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(text[pos + i]) != AsciiLower(word[i])) return false;
    return true;
}

// Output that stops growing at 256 bytes; what does not fit is cut.
class FixedBuffer {
public:
    static constexpr std::size_t Capacity = 256;

    void Put(char c) {
        if (size_ < Capacity) data_[size_++] = c;
    }
    void Put(std::string_view s) {
        const std::size_t n = std::min(s.size(), Capacity - size_);
        if (n != 0) std::memcpy(data_ + size_, s.data(), n);
        size_ += n;
    }
    // value in [0, 99]: two digits when it has two or minDigits is 2.
    void PutSmall(int value, int minDigits) {
        const char digits[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        if (value >= 10 || minDigits >= 2)
            Put(std::string_view(digits, 2));
        else
            Put(digits[1]);
    }
    // Decimal, zero-padded to minDigits, "-" before a negative value.
    void PutNumber(std::int64_t value, int minDigits) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
        (void)ec;
        if (value < 0) Put('-');
        for (int n = static_cast<int>(end - digits); n < minDigits; ++n) Put('0');
        Put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    AnsiString Text() const { return AnsiString(std::string_view(data_, size_)); }

private:
    char data_[Capacity];
    std::size_t size_ = 0;
};

// Length of the run of `c` (either case) at pos, at most `limit`.
std::size_t RunLength(std::string_view f, std::size_t pos, char c, std::size_t limit) {
    std::size_t n = 0;
    while (pos + n < f.size() && n < limit && AsciiLower(f[pos + n]) == c) ++n;
    return n;
}

// Copies a quoted literal ('...' or "...") starting at pos; returns the
// position after its closing quote (or the end).
std::size_t PutQuoted(FixedBuffer& out, std::string_view f, std::size_t pos) {
    const char quote = f[pos++];
    while (pos < f.size() && f[pos] != quote) out.Put(f[pos++]);
    return pos < f.size() ? pos + 1 : pos;
}

// Copies a plain byte, or both bytes of a two-byte character.
std::size_t PutLiteral(FixedBuffer& out, std::string_view f, std::size_t pos) {
    out.Put(f[pos]);
    if (IsLeadByte(f[pos]) && pos + 1 < f.size()) out.Put(f[++pos]);
    return pos + 1;
}

// One piece of LongTimeFormat.
struct TimeStep {
    enum Kind : std::uint8_t { Text, Designator, Hour, Minute, Second, Separator };
    Kind kind = Text;
    std::uint8_t digits = 0;  // Hour, Minute, Second: 1 or 2
    std::string_view text;    // Text: bytes of the format, copied as they are
};

// The step at pos; moves pos past it. pos < f.size().
TimeStep NextTimeStep(std::string_view f, std::size_t& pos) {
    const char c = AsciiLower(f[pos]);
    if (StartsWithNoCase(f, pos, "AMPM")) {
        pos += 4;
        return {TimeStep::Designator, 0, {}};
    }
    if (c == 'h' || c == 'm' || c == 's') {
        const std::size_t n = RunLength(f, pos, c, 2);
        pos += n;
        return {c == 'h' ? TimeStep::Hour : c == 'm' ? TimeStep::Minute : TimeStep::Second,
                static_cast<std::uint8_t>(n), {}};
    }
    if (f[pos] == ':') {
        ++pos;
        return {TimeStep::Separator, 0, {}};
    }
    const std::size_t begin = pos;
    if (f[pos] == '\'' || f[pos] == '"') {
        const std::size_t close = f.find(f[pos], pos + 1);
        const std::size_t end = close == std::string_view::npos ? f.size() : close;
        pos = end < f.size() ? end + 1 : end;
        return {TimeStep::Text, 0, f.substr(begin + 1, end - begin - 1)};
    }
    // A plain byte, or both bytes of a two-byte character.
    pos += IsLeadByte(f[pos]) && pos + 1 < f.size() ? 2 : 1;
    return {TimeStep::Text, 0, f.substr(begin, pos - begin)};
}

// "AMPM" anywhere, quoted texts and trail bytes included, makes the hours
// run from 1 to 12.
bool TwelveHours(std::string_view f) {
    for (std::size_t i = 0; i < f.size(); ++i)
        if (StartsWithNoCase(f, i, "AMPM")) return true;
    return false;
}

int ClockHour(int hour, bool twelveHour) {  // [0, 23] or [1, 12]
    return twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
}

void RenderTime(FixedBuffer& out, const TimeFields& t, const TFormatSettings& fs) {
    const std::string_view f = fs.LongTimeFormat.view();
    const int hour = ClockHour(t.Hour, TwelveHours(f));
    for (std::size_t pos = 0; pos < f.size();) {
        const TimeStep step = NextTimeStep(f, pos);
        switch (step.kind) {
            case TimeStep::Text: out.Put(step.text); break;
            case TimeStep::Designator: out.Put((t.Hour < 12 ? fs.TimeAMString : fs.TimePMString).view()); break;
            case TimeStep::Hour: out.PutSmall(hour, step.digits); break;
            case TimeStep::Minute: out.PutSmall(t.Minute, step.digits); break;
            case TimeStep::Second: out.PutSmall(t.Second, step.digits); break;
            case TimeStep::Separator:
                if (fs.TimeSeparator != '\0') out.Put(fs.TimeSeparator);
                break;
        }
    }
}

// ---- clock texts of settings seen before ----
//
// A clock text is a template with its numbers written in: "오전 0:00:00".
// There is one template for each half of the day and each choice of one
// or two digits for the hours, minutes and seconds of one-letter tokens,
// so that a text is one copy and a few stores of digits. The templates are
// kept while the settings they were made from stay the same. The settings
// are a plain struct whose fields anyone may assign, so the key is their
// bytes: LongTimeFormat, the designators and TimeSeparator, all that a
// clock text depends on. Settings too long for the key, and texts longer
// than a template, take RenderTime.

constexpr std::size_t KeptFormatBytes = 64;
constexpr std::size_t KeptDesignatorBytes = 32;
constexpr std::size_t TemplateBytes = 32;

// Equal bytes, in a few loads for short runs; a and b hold n bytes each.
bool SameBytes(const char* a, const char* b, std::size_t n) {
    auto load = [](const char* p, auto word) {
        std::memcpy(&word, p, sizeof word);
        return word;
    };
    if (n >= 8 && n <= 16)
        return load(a, std::uint64_t{}) == load(b, std::uint64_t{}) &&
               load(a + n - 8, std::uint64_t{}) == load(b + n - 8, std::uint64_t{});
    if (n >= 4 && n < 8)
        return load(a, std::uint32_t{}) == load(b, std::uint32_t{}) &&
               load(a + n - 4, std::uint32_t{}) == load(b + n - 4, std::uint32_t{});
    return n == 0 || std::memcmp(a, b, n) == 0;
}

template <std::size_t N>
struct KeptBytes {
    char bytes[N] = {};
    std::size_t length = 0;

    bool Holds(std::string_view s) const { return s.size() == length && SameBytes(s.data(), bytes, length); }
    bool Set(std::string_view s) {
        if (s.size() > N) return false;
        if (!s.empty()) std::memcpy(bytes, s.data(), s.size());
        length = s.size();
        return true;
    }
};

struct ClockTemplate {
    struct Patch {
        std::uint8_t offset;  // [0, TemplateBytes - width]
        std::uint8_t field;   // 0 hour, 1 minute, 2 second
        std::uint8_t width;   // 1 or 2 digits
    };
    char bytes[TemplateBytes] = {};
    std::size_t length = 0;          // [0, TemplateBytes]
    std::size_t patchCount = 0;      // each patch takes a byte at least
    Patch patches[TemplateBytes] = {};
};

struct KeptClockText {
    bool valid = false;  // the key below is set
    bool fits = false;   // the templates below were all made
    KeptBytes<KeptFormatBytes> format;
    KeptBytes<KeptDesignatorBytes> am, pm;
    char separator = '\0';
    std::uint8_t hours[24] = {};  // the hour shown: [0, 23] or [1, 12]
    // By half of the day (8 for PM), plus bit 0, 1 or 2 where the hour,
    // minute or second is below 10: one digit for a one-letter token.
    ClockTemplate templates[16];

    bool Holds(const TFormatSettings& fs) const {
        return valid && fs.TimeSeparator == separator && format.Holds(fs.LongTimeFormat.view()) &&
               am.Holds(fs.TimeAMString.view()) && pm.Holds(fs.TimePMString.view());
    }
};

// The template of a half of the day, RenderTime's text with the numbers
// left out; false when it does not fit. Bit 0, 1 or 2 of `oneDigit` makes
// the one-letter tokens of hours, minutes or seconds one digit wide, else
// they are two, as for values 10 to 99.
bool MakeTemplate(ClockTemplate& out, std::string_view f, std::string_view designator, char separator,
                  unsigned oneDigit) {
    out.length = out.patchCount = 0;
    auto put = [&](std::string_view s) {
        if (s.size() > TemplateBytes - out.length) return false;
        if (!s.empty()) std::memcpy(out.bytes + out.length, s.data(), s.size());
        out.length += s.size();
        return true;
    };
    for (std::size_t pos = 0; pos < f.size();) {
        const TimeStep step = NextTimeStep(f, pos);
        bool fitted = true;
        switch (step.kind) {
            case TimeStep::Text: fitted = put(step.text); break;
            case TimeStep::Designator: fitted = put(designator); break;
            case TimeStep::Separator: fitted = separator == '\0' || put(std::string_view(&separator, 1)); break;
            case TimeStep::Hour:
            case TimeStep::Minute:
            case TimeStep::Second: {
                const unsigned field = step.kind - TimeStep::Hour;
                const std::size_t width = step.digits == 1 && (oneDigit >> field & 1u) != 0 ? 1 : 2;
                out.patches[out.patchCount] = {static_cast<std::uint8_t>(out.length), static_cast<std::uint8_t>(field),
                                               static_cast<std::uint8_t>(width)};
                fitted = put(std::string_view("00", width));
                if (fitted) ++out.patchCount;
                break;
            }
        }
        if (!fitted) return false;
    }
    return true;
}

// Per thread, so that no lock is taken and no template is read while it
// is being made.
constinit thread_local KeptClockText kept{};

// Out of the way of the call that finds its settings kept.
[[gnu::cold]] const KeptClockText& Rekeep(const TFormatSettings& fs) {
    kept.valid = kept.fits = false;
    const std::string_view f = fs.LongTimeFormat.view();
    if (!kept.format.Set(f) || !kept.am.Set(fs.TimeAMString.view()) || !kept.pm.Set(fs.TimePMString.view()))
        return kept;  // too long for the key: not kept
    kept.separator = fs.TimeSeparator;
    kept.valid = true;
    const bool twelveHour = TwelveHours(f);
    for (int hour = 0; hour < 24; ++hour) kept.hours[hour] = static_cast<std::uint8_t>(ClockHour(hour, twelveHour));
    for (unsigned oneDigit = 0; oneDigit < 8; ++oneDigit)
        if (!MakeTemplate(kept.templates[oneDigit], f, fs.TimeAMString.view(), fs.TimeSeparator, oneDigit) ||
            !MakeTemplate(kept.templates[8 + oneDigit], f, fs.TimePMString.view(), fs.TimeSeparator, oneDigit))
            return kept;
    kept.fits = true;
    return kept;
}

const KeptClockText& KeptFor(const TFormatSettings& fs) { return kept.Holds(fs) ? kept : Rekeep(fs); }

constexpr char TwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

[[gnu::cold]] AnsiString RenderedTime(const TimeFields& t, const TFormatSettings& fs) {
    FixedBuffer out;
    RenderTime(out, t, fs);
    return out.Text();
}

// The clock text of a kept template; out holds TemplateBytes.
std::size_t PutKept(char* out, const KeptClockText& clock, const TimeFields& t) {
    const int values[3] = {clock.hours[t.Hour], t.Minute, t.Second};  // each [0, 59]
    const unsigned which = (t.Hour < 12 ? 0u : 8u) | (values[0] < 10 ? 1u : 0u) | (values[1] < 10 ? 2u : 0u) |
                           (values[2] < 10 ? 4u : 0u);
    const ClockTemplate& tmpl = clock.templates[which];
    std::memcpy(out, tmpl.bytes, TemplateBytes);
    for (std::size_t k = 0; k < tmpl.patchCount; ++k) {
        const ClockTemplate::Patch& patch = tmpl.patches[k];
        const char* digits = TwoDigits + 2 * values[patch.field];
        if (patch.width == 2)
            std::memcpy(out + patch.offset, digits, 2);
        else
            out[patch.offset] = digits[1];
    }
    return tmpl.length;
}

// The day number of a value; non-finite values read as day 0 and the rest
// are held within the whole doubles.
std::int64_t DayOf(TDateTime value) {
    constexpr double limit = 9'007'199'254'740'992.0;  // 2^53
    if (!std::isfinite(value)) return 0;
    const double d = std::trunc(value);
    return static_cast<std::int64_t>(d < -limit ? -limit : d > limit ? limit : d);
}

// ShortDateFormat: "y"/"yy" two-digit year, three or more "y" the whole
// year; "M", "d" without and "MM", "dd" (or longer runs) with a leading zero;
// quoted texts and every other byte copied.
void RenderDate(FixedBuffer& out, TDateTime value, const TFormatSettings& fs) {
    const CivilDate date = CivilFromDays(DayOf(value));
    const std::string_view f = fs.ShortDateFormat.view();
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = AsciiLower(f[i]);
        if (c == 'y' || c == 'm' || c == 'd') {
            const std::size_t n = RunLength(f, i, c, f.size());
            if (c == 'y') {
                if (n <= 2)
                    out.PutNumber((date.Year % 100 + 100) % 100, 2);
                else
                    out.PutNumber(date.Year, 4);
            } else {
                out.PutNumber(c == 'm' ? date.Month : date.Day, n >= 2 ? 2 : 1);
            }
            i += n;
        } else if (f[i] == '\'' || f[i] == '"') {
            i = PutQuoted(out, f, i);
        } else {
            i = PutLiteral(out, f, i);
        }
    }
}

bool HasTimeOfDay(TDateTime value) {
    const TimeFields t = TimeOfDay(value);
    return t.Hour != 0 || t.Minute != 0 || t.Second != 0;
}

// ---- reading ----

struct Scanner {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    void SkipBlanks() {
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    // At least one digit; digits are taken while the value is below 1000,
    // so the value stays in [0, 9999].
    bool Number(int& value, int* digits = nullptr) {
        SkipBlanks();
        if (AtEnd() || !IsDigit(text[pos])) return false;
        value = 0;
        int n = 0;
        while (!AtEnd() && IsDigit(text[pos]) && value < 1000) {
            value = value * 10 + (text[pos++] - '0');
            ++n;
        }
        if (digits) *digits = n;
        return true;
    }
    // An empty ('\0') setting never matches.
    bool Char(char c) {
        SkipBlanks();
        if (c == '\0' || AtEnd() || text[pos] != c) return false;
        ++pos;
        return true;
    }
    bool Word(std::string_view word) {
        if (!StartsWithNoCase(text, pos, word)) return false;
        pos += word.size();
        return true;
    }
    enum Designator { None, AM, PM };
    Designator TimeDesignator(const TFormatSettings& fs) {
        SkipBlanks();
        if (Word(fs.TimeAMString.view()) || Word("AM")) return AM;
        if (Word(fs.TimePMString.view()) || Word("PM")) return PM;
        return None;
    }
};

// The hour of the day from a clock's hour and its designator; false where
// a designator meets an hour outside [1, 12].
bool DayHour(Scanner::Designator designator, int& hour) {
    if (designator == Scanner::None) return true;
    if (hour < 1 || hour > 12) return false;
    if (hour == 12) hour = 0;
    if (designator == Scanner::PM) hour += 12;
    return true;
}

// [0, 1) for hour < 24, minute < 60, second < 60, msec < 1000.
TDateTime TimeValue(int hour, int minute, int second, int msec) {
    return static_cast<TDateTime>(MSecOfDay(hour, minute, second, msec)) / static_cast<TDateTime>(MSecsPerDay);
}

bool ScanTime(Scanner& s, const TFormatSettings& fs, TDateTime& result) {
    Scanner::Designator designator = s.TimeDesignator(fs);
    int hour = 0, minute = 0, second = 0, msec = 0;  // each [0, 9999]
    if (!s.Number(hour)) return false;
    if (s.Char(fs.TimeSeparator) && !s.Number(minute)) return false;
    if (s.Char(fs.TimeSeparator) && !s.Number(second)) return false;
    if (s.Char(fs.DecimalSeparator) && !s.Number(msec)) return false;
    if (designator == Scanner::None) designator = s.TimeDesignator(fs);
    if (!DayHour(designator, hour)) return false;
    s.SkipBlanks();
    if (hour > 23 || minute > 59 || second > 59 || msec > 999) return false;
    result = TimeValue(hour, minute, second, msec);
    return true;
}

// A clock text as TimeToStr writes it with the designator, if any, before
// the time: blanks, designator, blanks, then h or hh, the separator, mm,
// the separator, ss and the end. Its value is ScanTime's, found without
// ScanTime's steps; false for any other text, which is left to ScanTime.
// `designated` tells whether a designator came first.
bool ReadClockText(std::string_view text, const TFormatSettings& fs, TDateTime& result, bool& designated) {
    Scanner s{text};
    s.SkipBlanks();
    // ScanTime tries the AM designator first, case folded: its very bytes
    // match there. Anything else is matched as ScanTime matches it.
    const std::string_view am = fs.TimeAMString.view();
    Scanner::Designator designator = Scanner::None;
    if (!am.empty() && text.size() - s.pos >= am.size() && SameBytes(text.data() + s.pos, am.data(), am.size())) {
        s.pos += am.size();
        designator = Scanner::AM;
    } else {
        designator = s.TimeDesignator(fs);
    }
    designated = designator != Scanner::None;
    s.SkipBlanks();
    // ScanTime matches no empty or blank separator, and reads a digit as
    // part of a number.
    const char separator = fs.TimeSeparator;
    if (separator == '\0' || separator == ' ' || IsDigit(separator)) return false;
    const std::string_view rest = text.substr(s.pos);
    const std::size_t h = rest.size() == 8 ? 2 : 1;  // digits of the hour
    if (rest.size() != 6 + h || !IsDigit(rest[0]) || !IsDigit(rest[h - 1]) || rest[h] != separator ||
        !IsDigit(rest[h + 1]) || !IsDigit(rest[h + 2]) || rest[h + 3] != separator || !IsDigit(rest[h + 4]) ||
        !IsDigit(rest[h + 5]))
        return false;
    int hour = h == 2 ? (rest[0] - '0') * 10 + (rest[1] - '0') : rest[0] - '0';  // [0, 99]
    const int minute = (rest[h + 1] - '0') * 10 + (rest[h + 2] - '0');
    const int second = (rest[h + 4] - '0') * 10 + (rest[h + 5] - '0');
    if (!DayHour(designator, hour) || hour > 23 || minute > 59 || second > 59) return false;
    result = TimeValue(hour, minute, second, 0);
    return true;
}

// The order of year, month and day in ShortDateFormat, e.g. "ymd"; empty
// when the format lacks one of them.
std::string DateOrder(std::string_view f) {
    std::string order;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = AsciiLower(f[i]);
        if (f[i] == '\'' || f[i] == '"') {
            const std::size_t close = f.find(f[i], i + 1);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (IsLeadByte(f[i])) {
            ++i;
        } else if ((c == 'y' || c == 'm' || c == 'd') && order.find(c) == std::string::npos) {
            order += c;
        }
    }
    return order.size() == 3 ? order : std::string();
}

// Three numbers in the order of ShortDateFormat, parted by DateSeparator.
// A year of one or two digits is 2000-2049 below 50, else 1900-1999.
bool ScanDate(Scanner& s, const TFormatSettings& fs, TDateTime& result) {
    const std::string order = DateOrder(fs.ShortDateFormat.view());
    if (order.empty()) return false;
    int year = 0, month = 0, day = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0 && !s.Char(fs.DateSeparator)) return false;
        int value = 0, digits = 0;
        if (!s.Number(value, &digits)) return false;
        if (order[k] == 'y') {
            year = digits <= 2 ? value + (value < 50 ? 2000 : 1900) : value;
        } else {
            (order[k] == 'm' ? month : day) = value;
        }
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = DayNumber(year, month, day);
    return true;
}

}  // namespace

AnsiString TimeToStr(TDateTime value, const TFormatSettings& fs) {
    const TimeFields t = TimeOfDayOf(value);
    const KeptClockText& clock = KeptFor(fs);
    if (clock.fits) {
        char text[TemplateBytes];
        return AnsiString(std::string_view(text, PutKept(text, clock, t)));
    }
    return RenderedTime(t, fs);
}

AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
    FixedBuffer out;
    RenderDate(out, value, fs);
    if (HasTimeOfDay(value)) {
        out.Put(' ');
        RenderTime(out, TimeOfDay(value), fs);
    }
    return out.Text();
}

AnsiString DateTimeToText(TDateTime value, const TFormatSettings& fs) {
    if (value < 1.0) return TimeToStr(value, fs);
    if (value != std::floor(value)) return DateTimeToStr(value, fs);
    FixedBuffer out;
    RenderDate(out, value, fs);
    return out.Text();
}

TDateTime DateTimeFromText(const AnsiString& text, DateTimeKind kind, const TFormatSettings& fs) {
    switch (kind) {
        case DateTimeKind::Date: return StrToDate(text, fs);
        case DateTimeKind::Time: return StrToTime(text, fs);
        case DateTimeKind::DateTime: break;
    }
    return StrToDateTime(text, fs);
}

namespace {

[[gnu::cold]] TDateTime ScannedTime(const AnsiString& text, const TFormatSettings& fs) {
    Scanner s{text.view()};
    TDateTime result = 0;
    if (!ScanTime(s, fs, result) || !s.AtEnd()) throw EConvertError(Format("'%s' is not a valid time", {text}));
    return result;
}

}  // namespace

TDateTime StrToTime(const AnsiString& text, const TFormatSettings& fs) {
    TDateTime result = 0;
    bool designated = false;
    return ReadClockText(text.view(), fs, result, designated) ? result : ScannedTime(text, fs);
}

TDateTime StrToDate(const AnsiString& text, const TFormatSettings& fs) {
    Scanner s{text.view()};
    TDateTime result = 0;
    if (!ScanDate(s, fs, result) || (s.SkipBlanks(), !s.AtEnd()))
        throw EConvertError(Format("'%s' is not a valid date", {text}));
    return result;
}

TDateTime StrToDateTime(const AnsiString& text, const TFormatSettings& fs) {
    TDateTime date = 0, time = 0;
    // A clock text can start no date when a designator comes first (no
    // digit), or when its hour is followed by a time separator that is not
    // the date's.
    bool designated = false;
    if (ReadClockText(text.view(), fs, time, designated)) {
        const std::string_view t = text.view();
        const std::size_t first = t.find_first_not_of(' ');
        if (designated ? !IsDigit(t[first]) : fs.DateSeparator != fs.TimeSeparator) return time;
    }
    Scanner s{text.view()};
    if (ScanDate(s, fs, date)) {
        s.SkipBlanks();
        if (s.AtEnd()) return date;
        if (ScanTime(s, fs, time) && s.AtEnd()) return date < 0 ? date - time : date + time;
    }
    Scanner whole{text.view()};
    if (ScanTime(whole, fs, time) && whole.AtEnd()) return time;
    throw EConvertError(Format("'%s' is not a valid date and time", {text}));
}

bool TryStrToInt(const AnsiString& text, std::int32_t& value) {
    const std::string_view s = text.view();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return false;

    bool hex = false;
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
        hex = true;
        i += 1;
    } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (hex) {
        if (i == s.size()) return false;
        std::uint64_t v = 0;  // [0, 0xFFFFFFFF] while accepted
        for (; i < s.size(); ++i) {
            const char c = AsciiLower(s[i]);
            const int d = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + static_cast<std::uint64_t>(d);
            if (v > 0xFFFF'FFFFu) return false;
        }
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));  // above 7FFFFFFF wraps
        return true;
    }

    const bool negative = s[i] == '-';
    if (s[i] == '-' || s[i] == '+') ++i;
    if (i == s.size()) return false;
    std::int64_t v = 0;  // [0, 2'147'483'648] while accepted
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        if (v > 2'147'483'648) return false;
    }
    if (!negative && v > 2'147'483'647) return false;
    value = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

std::int32_t StrToInt(const AnsiString& text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(Format("'%s' is not a valid integer value", {text}));
    return value;
}

AnsiString IntToStr(std::int32_t value) {
    char digits[12];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    return AnsiString(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

AnsiString Trim(const AnsiString& text) {
    const std::string_view s = text.view();
    std::size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 0x20) --end;
    return AnsiString(s.substr(begin, end - begin));
}
