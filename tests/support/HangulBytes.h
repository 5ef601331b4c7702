#pragma once
// Code page 949 bytes of Hangul syllables.

#include <string>

inline const std::string Ga = "\xB0\xA1";             // 가
inline const std::string Na = "\xB3\xAA";             // 나
inline const std::string Da = "\xB4\xD9";             // 다
inline const std::string Gak = "\x81\x41";            // 갂: its trail byte is "A"
