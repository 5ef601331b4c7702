#pragma once
// Code page 949 (Unified Hangul Code), the encoding of every text inside the
// clock, to and from UTF-16, the encoding the toolkit draws. Conversion never
// fails and never throws: what cannot be converted is replaced.

#include <cstddef>
#include <string>
#include <string_view>

// The byte length of the character that starts at `pos` (< bytes.size()):
// 2 for a lead byte 0x81-0xFE followed by a trail byte (0x41-0x5A, 0x61-0x7A
// or 0x81-0xFE), else 1. Whether the pair is mapped is not checked, so a
// pair is never split, and ASCII bytes such as "_" or " " always stand alone.
std::size_t Cp949CharLength(std::string_view bytes, std::size_t pos);

// Each character (as Cp949CharLength splits them) that is not valid code
// page 949 becomes one U+FFFD. Every character gives exactly one UTF-16 unit,
// so character i of the bytes is unit i of the result.
std::u16string Cp949ToUtf16(std::string_view bytes);

// Each code point that code page 949 cannot hold (a lone surrogate included)
// becomes one "?".
std::string Utf16ToCp949(std::u16string_view text);
