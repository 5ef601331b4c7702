#pragma once
// The fixed words the program writes, in code page 949: the designators of
// the Korean clock text, Button1's two captions, and the units of the
// remaining-time phrase. The window reads its other texts from its design.

inline constexpr const char* KoreanAM = "\xBF\xC0\xC0\xFC";  // 오전
inline constexpr const char* KoreanPM = "\xBF\xC0\xC8\xC4";  // 오후

inline constexpr const char* StartCaption = "\xBD\xC3\xC0\xDB";  // 시작
inline constexpr const char* StopCaption = "\xC1\xBE\xB7\xE1";   // 종료

inline constexpr const char* HoursName = "\xBD\xC3\xB0\xA3";  // 시간
inline constexpr const char* MinutesName = "\xBA\xD0";          // 분
inline constexpr const char* SecondsName = "\xC3\xCA";          // 초
