#include "TimeFormat.h"

#include "Cp949.h"
#include "FormatPattern.h"

namespace {

// The run of the letter `lower` (either case) at pos, at most two long.
std::size_t LetterRun(std::string_view f, std::size_t pos, char lower) {
    std::size_t n = 0;
    while (pos + n < f.size() && n < 2 && AsciiLower(f[pos + n]) == lower) ++n;
    return n;
}

// The literal at pos (< f.size()), as the bytes it writes: a quoted text
// ('...' or "...") without its quotes (to the end when it is not closed),
// or one character, both bytes of a code page 949 pair included. Moves pos
// past it.
LiteralSpan NextLiteral(std::string_view f, std::size_t& pos) {
    const auto at = [](std::size_t i) { return static_cast<std::uint32_t>(i); };
    if (f[pos] == '\'' || f[pos] == '"') {
        const std::size_t close = f.find(f[pos], pos + 1);
        const std::size_t end = close == std::string_view::npos ? f.size() : close;
        const LiteralSpan span{at(pos + 1), at(end)};
        pos = end < f.size() ? end + 1 : end;
        return span;
    }
    const LiteralSpan span{at(pos), at(pos + Cp949CharLength(f, pos))};
    pos = span.end;
    return span;
}

}  // namespace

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
            step.digits = static_cast<std::uint8_t>(LetterRun(f, pos, c));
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
