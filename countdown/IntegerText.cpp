/*
 * Converts between 32-bit integers and text, and strips blanks from the ends of a text.
 * TryStrToInt does the parsing and reports failure through its result; StrToInt turns that failure
 * into an EConvertError. Only leading spaces are skipped while parsing, so a trailing blank makes
 * a number invalid unless the caller runs Trim first.
 */
#include "IntegerText.h"

#include "Exceptions.h"
#include "FormatPattern.h"

#include <charconv>
#include <string_view>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool TryStrToInt(const AnsiString& text, std::int32_t& value) {
    const std::string_view s = text.view();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return false;

    bool hex = false;
    // The prefix is looked for before any sign, so "$1F" gives 31 while "-$1F" fails at the '$'.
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
            // Checked after each digit, so v cannot overflow 64 bits however long the text is.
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
        // The bound is one above the largest int32 so that "-2147483648" passes; the check after
        // the loop refuses the same digits without a minus.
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
    // The longest result, "-2147483648", takes 11 characters, so to_chars cannot run out of room
    // and ec needs no check.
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
