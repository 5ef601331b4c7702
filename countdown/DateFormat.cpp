/*
 * Splits a date format once, left to right, into steps for fields and literal text, noting the
 * order in which year, month and day first appear.
 */
#include "DateFormat.h"

#include "FormatPattern.h"

DateFormat::DateFormat(AnsiString text) : text_(std::move(text)) {
    const std::string_view f = text_.view();
    for (std::size_t pos = 0; pos < f.size();) {
        const char c = AsciiLower(f[pos]);
        DateStep step;
        if (c == 'y' || c == 'm' || c == 'd') {
            const std::size_t run = LetterRun(f, pos, c, f.size());
            step.kind = c == 'y' ? DateStep::Year : c == 'm' ? DateStep::Month : DateStep::Day;
            step.digits = static_cast<std::uint8_t>(c == 'y' ? (run <= 2 ? 2 : 4) : (run >= 2 ? 2 : 1));
            pos += run;
            if (order_.find(c) == std::string::npos) order_ += c;
        } else {
            step.text = NextLiteral(f, pos);
            if (step.text.empty()) continue;
        }
        steps_.push_back(step);
    }
    // A repeated letter counts once, so "d/m/d" gives "dm", which lacks the year and is cleared.
    if (order_.size() != 3) order_.clear();
}
