#include "ClockText.h"

#include "Exceptions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

// NaN and the infinities have no time of day to speak of: they give 00:00:00,
// and as dates they read as day 0, so that rendering never fails.
TimeFields TimeOfDay(TDateTime value) {
    constexpr double TwoTo52 = 4'503'599'627'370'496.0;
    constexpr double TwoTo63 = 9'223'372'036'854'775'808.0;
    // Rounding the magnitude is rounding the value: half to even is
    // symmetric about zero.
    const double a = std::fabs(value * static_cast<double>(MSecsPerDay));
    std::int64_t t;  // [0, 86'399'999]
    if (a < TwoTo52) {
        // Below 2^52 the sum has a unit in its last place of 1, so adding
        // rounds to a whole count by the current mode (to nearest, half to
        // even), as nearbyint would, without a call into libm.
        t = static_cast<std::int64_t>((a + TwoTo52) - TwoTo52) % MSecsPerDay;
    } else if (a < TwoTo63) {
        t = static_cast<std::int64_t>(a) % MSecsPerDay;  // already whole
    } else {
        if (!std::isfinite(a)) return {0, 0, 0, 0};
        // fmod is exact, so every finite magnitude has a defined remainder.
        t = static_cast<std::int64_t>(std::fmod(a, static_cast<double>(MSecsPerDay)));
    }
    const auto ms = static_cast<std::int32_t>(t);
    return {ms / 3'600'000, ms / 60'000 % 60, ms % 60'000 / 1'000, ms % 1'000};
}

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
    void Put(char c) {
        if (size_ < sizeof data_) data_[size_++] = c;
    }
    void Put(std::string_view s) {
        for (char c : s) Put(c);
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
    char data_[256];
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

void RenderTime(FixedBuffer& out, TDateTime value, const TFormatSettings& fs) {
    const TimeFields t = TimeOfDay(value);
    const std::string_view f = fs.LongTimeFormat.view();
    bool twelveHour = false;
    for (std::size_t i = 0; i < f.size(); ++i)
        if (StartsWithNoCase(f, i, "AMPM")) twelveHour = true;
    const int hour = twelveHour ? (t.Hour % 12 == 0 ? 12 : t.Hour % 12) : t.Hour;  // [0, 23] or [1, 12]

    std::size_t i = 0;
    while (i < f.size()) {
        const char c = AsciiLower(f[i]);
        if (StartsWithNoCase(f, i, "AMPM")) {
            out.Put((t.Hour < 12 ? fs.TimeAMString : fs.TimePMString).view());
            i += 4;
        } else if (c == 'h' || c == 'm' || c == 's') {
            const std::size_t n = RunLength(f, i, c, 2);
            out.PutNumber(c == 'h' ? hour : c == 'm' ? t.Minute : t.Second, static_cast<int>(n));
            i += n;
        } else if (f[i] == ':') {
            if (fs.TimeSeparator != '\0') out.Put(fs.TimeSeparator);
            ++i;
        } else if (f[i] == '\'' || f[i] == '"') {
            i = PutQuoted(out, f, i);
        } else {
            i = PutLiteral(out, f, i);
        }
    }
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

bool ScanTime(Scanner& s, const TFormatSettings& fs, TDateTime& result) {
    Scanner::Designator designator = s.TimeDesignator(fs);
    int hour = 0, minute = 0, second = 0, msec = 0;  // each [0, 9999]
    if (!s.Number(hour)) return false;
    if (s.Char(fs.TimeSeparator) && !s.Number(minute)) return false;
    if (s.Char(fs.TimeSeparator) && !s.Number(second)) return false;
    if (s.Char(fs.DecimalSeparator) && !s.Number(msec)) return false;
    if (designator == Scanner::None) designator = s.TimeDesignator(fs);
    if (designator != Scanner::None) {
        if (hour < 1 || hour > 12) return false;
        if (hour == 12) hour = 0;
        if (designator == Scanner::PM) hour += 12;
    }
    s.SkipBlanks();
    if (hour > 23 || minute > 59 || second > 59 || msec > 999) return false;
    result = static_cast<TDateTime>(MSecOfDay(hour, minute, second, msec)) / static_cast<TDateTime>(MSecsPerDay);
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
    FixedBuffer out;
    RenderTime(out, value, fs);
    return out.Text();
}

AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
    FixedBuffer out;
    RenderDate(out, value, fs);
    if (HasTimeOfDay(value)) {
        out.Put(' ');
        RenderTime(out, value, fs);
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

TDateTime StrToTime(const AnsiString& text, const TFormatSettings& fs) {
    Scanner s{text.view()};
    TDateTime result = 0;
    if (!ScanTime(s, fs, result) || !s.AtEnd()) throw EConvertError(Format("'%s' is not a valid time", {text}));
    return result;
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
