#pragma once
// LongTimeFormat, parsed into the steps that write a clock text. Each
// assignment of the text parses it again, so rendering a time only walks
// the steps.
//
// Tokens: "AMPM" (the designator; anywhere in the text, quoted or not, it
// also makes the hours run from 1 to 12), "h", "hh", "m", "mm", "s", "ss"
// (a longer run is read two letters at a time), ":" (TimeSeparator), quoted
// texts; every other character is copied.

#include "AnsiString.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Bytes [begin, end) of a format's text that a step writes as they stand.
struct LiteralSpan {
    std::uint32_t begin = 0, end = 0;

    bool empty() const { return begin == end; }
    std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
};

struct TimeStep {
    enum Kind : std::uint8_t { Text, Designator, Hour, Minute, Second, Separator };
    Kind kind = Text;
    std::uint8_t digits = 0;   // Hour, Minute, Second: 1 or 2
    LiteralSpan text;          // Text: the bytes of the format it writes
};

class TimeFormat {
public:
    TimeFormat(const char* text) : TimeFormat(AnsiString(text)) {}
    TimeFormat(AnsiString text);

    const AnsiString& Text() const { return text_; }
    const std::vector<TimeStep>& Steps() const { return steps_; }
    // The bytes a Text step writes.
    std::string_view TextOf(const TimeStep& step) const {
        return step.text.in(text_.view());
    }
    bool TwelveHour() const { return twelveHour_; }

    friend bool operator==(const TimeFormat& a, const TimeFormat& b) { return a.text_ == b.text_; }

private:
    AnsiString text_;
    std::vector<TimeStep> steps_;
    bool twelveHour_ = false;
};
