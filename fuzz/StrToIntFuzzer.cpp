// StrToInt on any bytes against a plain model of its rules, and IntToStr of
// every value read: the shortest decimal text, which reads back the same.

#include "IntegerText.h"
#include "FuzzCheck.h"

#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Blanks first; then a sign and decimal digits, or, unsigned, "$", "x", "X",
// "0x" or "0X" and hexadecimal digits up to FFFFFFFF, wrapping above
// 7FFFFFFF; the digits run to the end.
std::optional<std::int32_t> Model(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    s.remove_prefix(i);

    std::size_t prefix = 0;
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) prefix = 1;
    else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) prefix = 2;
    if (prefix > 0) {
        const std::string_view hex = s.substr(prefix);
        if (hex.empty()) return std::nullopt;
        std::uint64_t v = 0;  // [0, 0xFFFF'FFFF] while accepted
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(d);
            if (v > 0xFFFF'FFFFu) return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }

    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;  // [0, 2'147'483'648] while accepted
    for (char c : s) {
        if (!IsDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > 2'147'483'648) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2'147'483'647) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> Read(const AnsiString& text) {
    return Attempt([&] { return StrToInt(text); }, "'" + text + "' is not a valid integer value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AnsiString text = BytesOf(data, size);
    const std::optional<std::int32_t> value = Read(text);
    FUZZ_CHECK(value == Model(text.view()));
    if (!value) return 0;

    const AnsiString decimal = IntToStr(*value);
    FUZZ_CHECK(decimal.str() == std::to_string(*value));
    FUZZ_CHECK(Read(decimal) == value);
    return 0;
}
