/*
 * Builds the phrase by cleaning each field on its own and joining the results with their unit
 * words.
 */
#include "RemainingTimePhrase.h"

#include "IntegerText.h"
#include "Words.h"

#include <algorithm>
#include <string>

namespace {

std::string SpokenField(const AnsiString& field) {
    std::string text(Trim(field).view());
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At least one digit stays: for "00" the search gives npos, so min picks 1 and "0" is left.
    if (digits) text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    return text;
}

}  // namespace

AnsiString RemainingTimePhrase(const AnsiString& hours, const AnsiString& minutes, const AnsiString& seconds) {
    return AnsiString(SpokenField(hours) + HoursName + " " + SpokenField(minutes) + MinutesName + " " +
                      SpokenField(seconds) + SecondsName);
}
