// Locale items on Linux.
//
// The neutral locales and the Korean ones answer the Korean reference, so a
// fresh machine shows the reference clock text. Any other locale is read from
// the C library's data and converted to code page 949:
//
//   AMDesignator, PMDesignator  AM_STR, PM_STR (empty stays empty)
//   DecimalSeparator            RADIXCHAR
//   TimeFormat                  the hour of T_FMT ("%r" read as T_FMT_AMPM,
//                               "%T" as "%H:%M:%S", "%R" as "%H:%M"):
//                               %I or %l -> "0" (12-hour), %H or %k -> "1"
//   TimeLeadingZero             %H or %I -> "1", %k or %l -> "0"; the flag
//                               "-" or "_" drops the zero, "0" adds it
//   TimeMarkPosition            %p (or %P) before the hour -> "1", after -> "0";
//                               taken from T_FMT, else from T_FMT_AMPM
//   TimeSeparator               the text between T_FMT's hour and minute
//   DateSeparator               the text between D_FMT's first two fields
//   ShortDate                   D_FMT ("%D" = "%m/%d/%y", "%F" = "%Y-%m-%d"):
//                               %Y -> yyyy, %y -> yy, %m -> MM, %d -> dd,
//                               %e -> d, the flag "-" or "_" -> M / d;
//                               letters between fields are quoted
//
// A locale that is not installed, a format without the field an item needs,
// a field the short date cannot show (names of months or days, say) or a text
// that code page 949 cannot hold is a failed query.

#include "FormatSettings.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::optional<AnsiString> Fit(std::string_view value, std::size_t capacity) {
    if (value.size() + 1 > capacity) return std::nullopt;
    return AnsiString(value);
}

std::string_view ReferenceItem(LocaleItem item) {
    switch (item) {
        case LocaleItem::TimeSeparator: return ":";
        case LocaleItem::AMDesignator: return "\xBF\xC0\xC0\xFC";  // 오전
        case LocaleItem::PMDesignator: return "\xBF\xC0\xC8\xC4";  // 오후
        case LocaleItem::DecimalSeparator: return ".";
        case LocaleItem::TimeFormat: return "0";
        case LocaleItem::TimeLeadingZero: return "0";
        case LocaleItem::TimeMarkPosition: return "1";
        case LocaleItem::DateSeparator: return "-";
        case LocaleItem::ShortDate: return "yyyy-MM-dd";
    }
    return {};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsReferenceName(const std::string& name) {
    const std::string lower = Lower(name);
    if (lower.empty() || lower == "c" || lower == "posix" || lower == "c.utf-8" || lower == "c.utf8") return true;
    // ko, ko_KR, ko.UTF-8, ko_KR.EUC-KR@modifier, ...
    return lower.compare(0, 2, "ko") == 0 &&
           (lower.size() == 2 || lower[2] == '_' || lower[2] == '.' || lower[2] == '@');
}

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
            case 'D': out += "%m/%d/%y"; break;
            case 'F': out += "%Y-%m-%d"; break;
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

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Literal text of a strftime format as short-date text: "%%" is "%", runs of
// letters are quoted so that they are no tokens; quotes cannot be written.
bool AppendLiteral(std::string& out, std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\'' || c == '"') return false;
        if (c == '%') {
            out += '%';
            ++k;
        } else if (IsAsciiLetter(c)) {
            out += '"';
            while (k < text.size() && IsAsciiLetter(text[k])) out += text[k++];
            out += '"';
            --k;
        } else {
            out += c;
        }
    }
    return true;
}

// The short-date pattern of a D_FMT, in the locale's code set.
std::optional<std::string> ShortDatePattern(const ParsedFormat& p) {
    std::string out;
    std::size_t i = 0;
    for (const Field& f : p.fields) {
        if (!AppendLiteral(out, std::string_view(p.text).substr(i, f.begin - i))) return std::nullopt;
        const bool noPad = f.flag == '-' || f.flag == '_';
        switch (f.letter) {
            case 'Y': out += "yyyy"; break;
            case 'y': out += "yy"; break;
            case 'm': out += noPad ? "M" : "MM"; break;
            case 'd': out += noPad ? "d" : "dd"; break;
            case 'e': out += f.flag == '0' ? "dd" : "d"; break;
            default: return std::nullopt;
        }
        i = f.end;
    }
    if (!AppendLiteral(out, std::string_view(p.text).substr(i))) return std::nullopt;
    return out;
}

// From the locale's code set to code page 949; nullopt when it does not
// convert. ASCII passes as it is.
std::optional<std::string> ToCp949(std::string_view text, const char* codeset) {
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) return std::string(text);

    iconv_t cd = iconv_open("CP949", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(text);
    std::string out(in.size() * 2 + 8, '\0');
    char* inp = in.data();
    std::size_t inLeft = in.size();
    char* outp = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    const bool ok = done != static_cast<std::size_t>(-1) && inLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &outp, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::optional<std::string> ItemFromFormats(LocaleItem item, std::string_view timeFormat,
                                           std::string_view ampmFormat, std::string_view dateFormat) {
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
        case LocaleItem::DateSeparator: {
            const ParsedFormat date = Parse(Expand(dateFormat, ""));
            if (date.fields.size() < 2) return std::nullopt;
            return Between(date, date.fields[0], date.fields[1]);
        }
        case LocaleItem::ShortDate: return ShortDatePattern(Parse(Expand(dateFormat, "")));
        default: return std::nullopt;
    }
}

std::optional<AnsiString> KoreanLocale::Query(LocaleItem item, std::size_t capacity) const {
    return Fit(ReferenceItem(item), capacity);
}

PosixLocale::PosixLocale(std::string name)
    : name_(std::move(name)), reference_(IsReferenceName(name_)), locale_(nullptr) {
    if (!reference_)
        locale_ = newlocale(LC_CTYPE_MASK | LC_NUMERIC_MASK | LC_TIME_MASK, name_.c_str(), static_cast<locale_t>(0));
}

PosixLocale::~PosixLocale() {
    if (locale_) freelocale(static_cast<locale_t>(locale_));
}

std::optional<AnsiString> PosixLocale::Query(LocaleItem item, std::size_t capacity) const {
    if (reference_) return Fit(ReferenceItem(item), capacity);
    if (!locale_) return std::nullopt;
    const auto loc = static_cast<locale_t>(locale_);
    std::optional<std::string> raw;
    switch (item) {
        case LocaleItem::AMDesignator: raw = nl_langinfo_l(AM_STR, loc); break;
        case LocaleItem::PMDesignator: raw = nl_langinfo_l(PM_STR, loc); break;
        case LocaleItem::DecimalSeparator: raw = nl_langinfo_l(RADIXCHAR, loc); break;
        default:
            raw = ItemFromFormats(item, nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc),
                                  nl_langinfo_l(D_FMT, loc));
    }
    if (!raw) return std::nullopt;
    const std::optional<std::string> converted = ToCp949(*raw, nl_langinfo_l(CODESET, loc));
    if (!converted) return std::nullopt;
    return Fit(*converted, capacity);
}
