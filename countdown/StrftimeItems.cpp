// Locale items from the C library's strftime formats:
//
//   TimeFormat                  the hour of T_FMT ("%r" read as T_FMT_AMPM,
//                               "%T" as "%H:%M:%S", "%R" as "%H:%M"):
//                               %I or %l -> "0" (12-hour), %H or %k -> "1"
//   TimeLeadingZero             %H or %I -> "1", %k or %l -> "0"; the flag
//                               "-" or "_" drops the zero, "0" adds it
//   TimeMarkPosition            %p (or %P) before the hour -> "1", after -> "0";
//                               taken from T_FMT, else from T_FMT_AMPM
//   TimeSeparator               the text between T_FMT's hour and minute
//
// A format without the field an item needs is a failed query.

#include "LocaleSource.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One conversion of a strftime format: "%", flag, width, E/O modifier, letter.
struct Field {
    char letter;
    char flag;  // '\0' for none
    std::size_t begin, end;
};

struct ParsedFormat {
    std::vector<Field> fields;
    std::string text;  // the expanded format the positions refer to
};

ParsedFormat Parse(std::string text) {
    ParsedFormat parsed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) continue;
        Field f{'\0', '\0', i, i};
        std::size_t j = i + 1;
        while (j < text.size() && std::strchr("-_0^#", text[j]) && text[j] != '\0') f.flag = text[j++];
        while (j < text.size() && text[j] >= '1' && text[j] <= '9') ++j;
        while (j < text.size() && (text[j] == 'E' || text[j] == 'O')) ++j;
        if (j >= text.size()) break;
        f.letter = text[j];
        f.end = j + 1;
        if (f.letter != '%') parsed.fields.push_back(f);
        i = j;
    }
    parsed.text = std::move(text);
    return parsed;
}

// Replaces the short forms that stand for whole formats; "%r" is the
// 12-hour format, itself read without a "%r" of its own.
std::string Expand(std::string_view format, std::string_view ampm) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        switch (const char c = format[++i]) {
            case 'r': out += ampm.find("%r") == std::string_view::npos ? ampm : std::string_view(); break;
            case 'T': out += "%H:%M:%S"; break;
            case 'R': out += "%H:%M"; break;
            default: out += '%'; out += c;
        }
    }
    return out;
}

const Field* Find(const ParsedFormat& p, std::string_view letters, std::size_t from = 0) {
    for (const Field& f : p.fields)
        if (f.begin >= from && letters.find(f.letter) != std::string_view::npos) return &f;
    return nullptr;
}

// The literal text between two fields, "%%" read as "%"; nullopt when
// another field stands between them.
std::optional<std::string> Between(const ParsedFormat& p, const Field& a, const Field& b) {
    std::string out;
    for (std::size_t i = a.end; i < b.begin; ++i) {
        if (p.text[i] == '%') {
            if (i + 1 < b.begin && p.text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            return std::nullopt;
        }
        out += p.text[i];
    }
    return out;
}

}  // namespace

std::optional<std::string> ItemFromFormats(LocaleItem item, std::string_view timeFormat,
                                           std::string_view ampmFormat) {
    const std::string ampm = Expand(ampmFormat, "");
    const ParsedFormat time = Parse(Expand(timeFormat, ampm));
    const Field* hour = Find(time, "HIkl");

    switch (item) {
        case LocaleItem::TimeFormat:
            if (!hour) return std::nullopt;
            return std::string(hour->letter == 'I' || hour->letter == 'l' ? "0" : "1");
        case LocaleItem::TimeLeadingZero: {
            if (!hour) return std::nullopt;
            const bool padded = (hour->letter == 'H' || hour->letter == 'I') ? hour->flag != '-' && hour->flag != '_'
                                                                              : hour->flag == '0';
            return std::string(padded ? "1" : "0");
        }
        case LocaleItem::TimeMarkPosition:
            for (const ParsedFormat& p : {time, Parse(ampm)}) {
                const Field* mark = Find(p, "pP");
                const Field* h = Find(p, "HIkl");
                if (mark && h) return std::string(mark->begin < h->begin ? "1" : "0");
            }
            return std::nullopt;
        case LocaleItem::TimeSeparator: {
            if (!hour) return std::nullopt;
            const Field* minute = Find(time, "M", hour->end);
            if (!minute) return std::nullopt;
            return Between(time, *hour, *minute);
        }
        default: return std::nullopt;
    }
}
