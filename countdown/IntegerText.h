#pragma once
// Integers as text, and the trimming of blanks.

#include "AnsiString.h"

#include <array>
#include <cstdint>

// Raises EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(const AnsiString& text);
// StrToInt's reading without the exception: false where StrToInt raises.
bool TryStrToInt(const AnsiString& text, std::int32_t& value);
AnsiString IntToStr(std::int32_t value);

// value in [0, 99] as two digits, a leading zero below 10.
constexpr std::array<char, 2> TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Drops every byte <= 0x20 from both ends; bytes >= 0x80 stay.
AnsiString Trim(const AnsiString& text);
