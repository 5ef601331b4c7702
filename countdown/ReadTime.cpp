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
    bool Number(int& value) {
        SkipBlanks();
        if (AtEnd() || !IsDigit(text[pos])) return false;
        value = 0;
        while (!AtEnd() && IsDigit(text[pos]) && value < 1000) value = value * 10 + (text[pos++] - '0');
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

}  // namespace

TDateTime StrToTime(const AnsiString& text, const TFormatSettings& fs) {
    Scanner s{text.view()};
    TDateTime result = 0;
    if (!ScanTime(s, fs, result) || !s.AtEnd()) throw EConvertError(Format("'%s' is not a valid time", {text}));
    return result;
}
