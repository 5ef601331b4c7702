// Code page 949 and UTF-16 both ways on any bytes. As code page 949: one
// UTF-16 unit per character, and every valid character converts back to its
// own bytes (an invalid one to "?"). As UTF-16 units: the result is valid
// code page 949 that converts back to the same code points, each one code
// page 949 cannot hold as "?".

#include "Cp949Split.h"
#include "FuzzCheck.h"

#include <cstring>
#include <string>

namespace {

constexpr char16_t Replacement = u'\uFFFD';

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// Code page 949 holds every one of the 11,172 syllables.
bool IsHangulSyllable(char16_t u) { return u >= 0xAC00 && u <= 0xD7A3; }

void FromCp949(std::string_view bytes) {
    const std::vector<std::string_view> chars = Characters(bytes);
    const std::u16string text = Cp949ToUtf16(bytes);
    FUZZ_CHECK(text.size() == chars.size());

    std::string expected;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char16_t u = text[i];
        FUZZ_CHECK(!IsHigh(u) && !IsLow(u));
        const auto lead = static_cast<unsigned char>(chars[i][0]);
        if (lead < 0x80) FUZZ_CHECK(u == lead);
        // The 2,350 syllables of KS X 1001 fill rows 0xB0-0xC8, cells 0xA1-0xFE.
        if (chars[i].size() == 2 && lead >= 0xB0 && lead <= 0xC8 && static_cast<unsigned char>(chars[i][1]) >= 0xA1)
            FUZZ_CHECK(IsHangulSyllable(u));
        expected += u == Replacement ? std::string_view("?") : chars[i];
    }
    FUZZ_CHECK(Utf16ToCp949(text) == expected);
}

void FromUtf16(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);

    const std::string bytes = Utf16ToCp949(text);
    const std::u16string back = Cp949ToUtf16(bytes);
    FUZZ_CHECK(back.find(Replacement) == std::u16string::npos);

    // Code point by code point: the same unit back, or "?" in its place.
    std::size_t b = 0;
    for (std::size_t pos = 0; pos < text.size(); ++b) {
        FUZZ_CHECK(b < back.size());
        const bool pair = IsHigh(text[pos]) && pos + 1 < text.size() && IsLow(text[pos + 1]);
        if (pair || IsHigh(text[pos]) || IsLow(text[pos]) || text[pos] == Replacement)
            FUZZ_CHECK(back[b] == u'?');
        else if (text[pos] < 0x80 || IsHangulSyllable(text[pos]))
            FUZZ_CHECK(back[b] == text[pos]);
        else
            FUZZ_CHECK(back[b] == text[pos] || back[b] == u'?');
        pos += pair ? 2 : 1;
    }
    FUZZ_CHECK(b == back.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FromCp949(BytesOf(data, size).view());
    FromUtf16(data, size);
    return 0;
}
