#pragma once
// Integers as text, and the trimming of blanks.

#include "AnsiString.h"

#include <array>
#include <cstdint>

// Returns the integer that `text` holds. Raises EConvertError "'%s' is not
// a valid integer value" where it holds none.
std::int32_t StrToInt(const AnsiString& text);
// Reads `text` as StrToInt() does into `value`; returns false, instead of
// raising, where StrToInt() raises.
bool TryStrToInt(const AnsiString& text, std::int32_t& value);
AnsiString IntToStr(std::int32_t value);

// Returns `value`, in [0, 99], as two digits, with a leading zero below 10.
constexpr std::array<char, 2> TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Returns `text` without the bytes <= 0x20 at either end; bytes >= 0x80
// are kept.
AnsiString Trim(const AnsiString& text);
