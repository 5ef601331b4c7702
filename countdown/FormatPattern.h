#pragma once
// What the time and date patterns share: letters are read without regard
// to case, a quoted text ('...' or "...") is written as it stands, and any
// other character, both bytes of a code page 949 pair included, is copied.

#include "Cp949.h"
#include "LiteralSpan.h"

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

// The run of the letter `lower` (either case) at pos, at most `limit` long.
constexpr std::size_t LetterRun(std::string_view f, std::size_t pos, char lower, std::size_t limit) {
    std::size_t n = 0;
    while (pos + n < f.size() && n < limit && AsciiLower(f[pos + n]) == lower) ++n;
    return n;
}

// The literal at pos (< f.size()), as the bytes it writes: a quoted text
// without its quotes (to the end when it is not closed), or one character.
// Moves pos past it.
inline LiteralSpan NextLiteral(std::string_view f, std::size_t& pos) {
    const auto at = [](std::size_t i) { return static_cast<std::uint32_t>(i); };
    if (f[pos] == '\'' || f[pos] == '"') {
        const std::size_t close = f.find(f[pos], pos + 1);
        const std::size_t end = close == std::string_view::npos ? f.size() : close;
        const LiteralSpan span{at(pos + 1), at(end)};
        pos = end < f.size() ? end + 1 : end;
        return span;
    }
    const LiteralSpan span{at(pos), at(pos + Cp949CharLength(f, pos))};
    pos = span.end;
    return span;
}
