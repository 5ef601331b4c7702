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
            const LiteralSpan literal = NextLiteral(f, pos);
            step.begin = static_cast<std::uint32_t>(literal.begin);
            step.end = static_cast<std::uint32_t>(literal.end);
            if (step.begin == step.end) continue;
        }
        steps_.push_back(step);
    }
    if (order_.size() != 3) order_.clear();
}
