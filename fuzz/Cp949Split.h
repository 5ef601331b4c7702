#pragma once
// The splitting of code page 949 text into characters by what the C
// library's own CP949 decoder accepts, checked against Cp949CharLength at
// every step.

#include "Cp949.h"
#include "FuzzCheck.h"

#include <array>
#include <iconv.h>
#include <string_view>
#include <vector>

struct Cp949PairBytes {
    std::array<bool, 256> lead{}, trail{};
};

// A byte leads a pair when some pair it begins decodes to one character, and
// trails one when some pair it ends does; asked of iconv once, pair by pair.
// The rows 0xC9 and 0xFE hold only user-defined characters, which iconv does
// not map, but their bytes pair all the same.
inline const Cp949PairBytes& DecoderPairBytes() {
    static const Cp949PairBytes bytes = [] {
        Cp949PairBytes b;
        const iconv_t cd = iconv_open("UTF-16LE", "CP949");
        FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
        for (int lead = 0x80; lead <= 0xFF; ++lead)
            for (int trail = 0; trail <= 0xFF; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char out[8];
                char* ip = in;
                char* op = out;
                std::size_t il = sizeof in, ol = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0 &&
                    sizeof out - ol == 2) {
                    b.lead[lead] = true;
                    b.trail[trail] = true;
                }
            }
        iconv_close(cd);
        b.lead[0xC9] = b.lead[0xFE] = true;
        return b;
    }();
    return bytes;
}

// A lead byte with a trail byte, or one byte.
inline std::vector<std::string_view> Characters(std::string_view s) {
    const Cp949PairBytes& bytes = DecoderPairBytes();
    std::vector<std::string_view> chars;
    for (std::size_t pos = 0; pos < s.size();) {
        const bool pair = bytes.lead[static_cast<unsigned char>(s[pos])] && pos + 1 < s.size() &&
                          bytes.trail[static_cast<unsigned char>(s[pos + 1])];
        const std::size_t len = pair ? 2 : 1;
        FUZZ_CHECK(Cp949CharLength(s, pos) == len);
        chars.push_back(s.substr(pos, len));
        pos += len;
    }
    return chars;
}
