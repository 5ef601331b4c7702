#pragma once
// Letters of formats and designators are read without regard to ASCII case.

#include <cstddef>
#include <string_view>

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `word` (lower case) stands at pos, letters of either case.
constexpr bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (word.empty() || pos > text.size() || text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(text[pos + i]) != AsciiLower(word[i])) return false;
    return true;
}
