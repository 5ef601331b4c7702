#include "RemainingTimePhrase.h"

#include "IntegerText.h"

#include <algorithm>
#include <string>

namespace {

// The unit words of edit2, code page 949.
constexpr const char* HourWord = "\xBD\xC3\xB0\xA3";  // 시간
constexpr const char* MinuteWord = "\xBA\xD0";        // 분
constexpr const char* SecondWord = "\xC3\xCA";        // 초

std::string SpokenField(const AnsiString& field) {
    std::string text(Trim(field).view());
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    return text;
}

}  // namespace

AnsiString RemainingTimePhrase(const AnsiString& hours, const AnsiString& minutes, const AnsiString& seconds) {
    return AnsiString(SpokenField(hours) + HourWord + " " + SpokenField(minutes) + MinuteWord + " " +
                      SpokenField(seconds) + SecondWord);
}
