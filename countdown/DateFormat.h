#pragma once
// ShortDateFormat, read once into the steps that write and read a date:
// every assignment of the text reads it anew.
//
// Tokens: "y" or "yy" the year in two digits, three or more "y" the whole
// year; "M" and "d" without, "MM" and "dd" (or longer runs) with a leading
// zero; quoted texts; every other character is copied.

#include "AnsiString.h"
#include "LiteralSpan.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DateStep {
    enum Kind : std::uint8_t { Text, Year, Month, Day };
    Kind kind = Text;
    std::uint8_t digits = 0;  // Year: 2 or 4 (the whole year); Month, Day: 1 or 2
    LiteralSpan text;        // Text: the bytes of the format it writes
};

class DateFormat {
public:
    DateFormat(const char* text) : DateFormat(AnsiString(text)) {}
    DateFormat(AnsiString text);

    const AnsiString& Text() const { return text_; }
    const std::vector<DateStep>& Steps() const { return steps_; }
    std::string_view TextOf(const DateStep& step) const {
        return step.text.in(text_.view());
    }
    // The order of year, month and day, as "ymd"; empty when one is missing.
    const std::string& Order() const { return order_; }

    friend bool operator==(const DateFormat& a, const DateFormat& b) { return a.text_ == b.text_; }

private:
    AnsiString text_;
    std::vector<DateStep> steps_;
    std::string order_;
};
