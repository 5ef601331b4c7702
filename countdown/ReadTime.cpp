#include "ReadTime.h"

#include "Exceptions.h"
#include "FormatPattern.h"

#include <string_view>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks are the byte 0x20 only; every step skips them first.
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
    result = static_cast<TDateTime>(MSecOfDay(hour, minute, second, msec)) / static_cast<TDateTime>(MSecsPerDay);
    return true;
}

// Three numbers in the order of ShortDateFormat, parted by DateSeparator.
// A year of one or two digits is 2000-2049 below 50, else 1900-1999.
bool ScanDate(Scanner& s, const TFormatSettings& fs, TDateTime& result) {
    const std::string& order = fs.ShortDateFormat.Order();
    if (order.empty()) return false;
    int year = 0, month = 0, day = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0 && !s.Char(fs.DateSeparator)) return false;
        int value = 0, digits = 0;
        if (!s.Number(value, &digits)) return false;
        if (order[k] == 'y')
            year = digits <= 2 ? value + (value < 50 ? 2000 : 1900) : value;
        else
            (order[k] == 'm' ? month : day) = value;
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = static_cast<TDateTime>(DayNumber(year, month, day));
    return true;
}

}  // namespace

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

TDateTime DateTimeFromText(const AnsiString& text, DateTimeKind kind, const TFormatSettings& fs) {
    switch (kind) {
        case DateTimeKind::Date: return StrToDate(text, fs);
        case DateTimeKind::Time: return StrToTime(text, fs);
        case DateTimeKind::DateTime: break;
    }
    return StrToDateTime(text, fs);
}
