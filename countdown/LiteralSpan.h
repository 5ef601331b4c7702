#pragma once
// Bytes [begin, end) of a format's text that a step writes as they stand.

#include <cstdint>
#include <string_view>

struct LiteralSpan {
    std::uint32_t begin = 0, end = 0;

    bool empty() const { return begin == end; }
    std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
};
