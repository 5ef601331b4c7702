// StrToInt on any bytes against its rules written another way, the numbers
// read by std::from_chars, and IntToStr of every value read: the shortest
// decimal text, which reads back the same.

#include "IntegerText.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace {

// The whole text as digits in `base`. Read into an unsigned type, from_chars
// takes no sign; a value beyond 64 bits is refused too.
std::optional<std::uint64_t> Digits(std::string_view s, int base) {
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Blanks first. Then "$", "x", "X", "0x" or "0X" and hexadecimal digits up
// to FFFFFFFF, whose upper half are the negative numbers; or a sign and
// decimal digits from -2^31 to 2^31 - 1.
std::optional<std::int32_t> Model(std::string_view s) {
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"})
        if (s.starts_with(prefix)) {
            const std::optional<std::uint64_t> v = Digits(s.substr(prefix.size()), 16);
            if (!v || *v > UINT32_MAX) return std::nullopt;
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));
        }
    const bool negative = s.starts_with('-');
    if (negative || s.starts_with('+')) s.remove_prefix(1);
    const std::optional<std::uint64_t> v = Digits(s, 10);
    if (!v || *v > (negative ? std::uint64_t{1} << 31 : INT32_MAX)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*v) : static_cast<std::int64_t>(*v));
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
