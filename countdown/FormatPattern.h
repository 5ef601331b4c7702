#pragma once
// Letters of formats and designators are read without regard to ASCII case.

#include <cstddef>
#include <string_view>

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns whether `text` holds `word` at `pos`, ignoring ASCII case; false
// for an empty `word` or a `pos` past the end.
constexpr bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (word.empty() || pos > text.size() || text.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(text[pos + i]) != AsciiLower(word[i])) return false;
    return true;
}
