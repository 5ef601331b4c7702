#pragma once
// An independent splitting of code page 949 text into characters, checked
// against Cp949CharLength at every step.

#include "Cp949.h"
#include "FuzzCheck.h"

#include <string_view>
#include <vector>

inline bool IsTrailByte(unsigned char b) {
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// A lead byte 0x81-0xFE with a trail byte, or one byte.
inline std::vector<std::string_view> Characters(std::string_view s) {
    std::vector<std::string_view> chars;
    for (std::size_t pos = 0; pos < s.size();) {
        const auto lead = static_cast<unsigned char>(s[pos]);
        const bool pair = lead >= 0x81 && lead <= 0xFE && pos + 1 < s.size() &&
                          IsTrailByte(static_cast<unsigned char>(s[pos + 1]));
        const std::size_t len = pair ? 2 : 1;
        FUZZ_CHECK(Cp949CharLength(s, pos) == len);
        chars.push_back(s.substr(pos, len));
        pos += len;
    }
    return chars;
}
