#pragma once
// Code page 949 (Unified Hangul Code), the encoding of every text inside the
// clock: where its characters begin and end, and its conversion to and from
// UTF-16 (the toolkit's) and the C library's code sets (locale data).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Returns whether `b` can lead a two-byte character: 0x81-0xFE.
constexpr bool IsCp949Lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
// Returns whether `b` can end a two-byte character: 0x41-0x5A, 0x61-0x7A or
// 0x81-0xFE. Blanks, digits, "_" and ":" never can, so they are always
// characters of their own.
constexpr bool IsCp949Trail(unsigned char b) {
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// Returns the byte length of the character that starts at `pos`, which must
// be below bytes.size(): 2 for a lead byte followed by a trail byte, else 1.
// Whether the pair is mapped is not checked, so a pair is never split.
std::size_t Cp949CharLength(std::string_view bytes, std::size_t pos);

// Returns `bytes` in UTF-16. Each character (as Cp949CharLength() splits
// them) that is not valid code page 949 becomes one U+FFFD. Every character
// gives exactly one UTF-16 unit, so character i of the bytes is unit i of
// the result.
std::u16string Cp949ToUtf16(std::string_view bytes);

// Returns `text` in code page 949. Each code point that code page 949
// cannot hold (a lone surrogate included) becomes one "?".
std::string Utf16ToCp949(std::u16string_view text);

// Returns `text`, in the C library's code set `codeset` (nl_langinfo's
// CODESET), converted to code page 949; nullopt where any of it does not
// convert. ASCII text is returned unchanged. Throws std::system_error
// (iconv_open's errno) where the conversion cannot start: the C library
// lacks a code set, or the system refused it a descriptor for its module
// or memory (glibc says EINVAL for both).
std::optional<std::string> ToCp949(std::string_view text, const char* codeset);
