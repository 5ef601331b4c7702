#include "TimeFormat.h"

#include "FormatPattern.h"

TimeFormat::TimeFormat(AnsiString text) : text_(std::move(text)) {
    const std::string_view f = text_.view();
    // "AMPM" at any byte, in a quoted text or a trail byte's run included.
    for (std::size_t i = 0; i < f.size() && !twelveHour_; ++i) twelveHour_ = StartsWithNoCase(f, i, "ampm");
    for (std::size_t pos = 0; pos < f.size();) {
        const char c = AsciiLower(f[pos]);
        TimeStep step;
        if (StartsWithNoCase(f, pos, "ampm")) {
            step.kind = TimeStep::Designator;
            pos += 4;
        } else if (c == 'h' || c == 'm' || c == 's') {
            step.kind = c == 'h' ? TimeStep::Hour : c == 'm' ? TimeStep::Minute : TimeStep::Second;
            step.digits = static_cast<std::uint8_t>(LetterRun(f, pos, c, 2));
            pos += step.digits;
        } else if (f[pos] == ':') {
            step.kind = TimeStep::Separator;
            ++pos;
        } else {
            step.text = NextLiteral(f, pos);
            if (step.text.empty()) continue;
        }
        steps_.push_back(step);
    }
}
