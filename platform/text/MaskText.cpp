/*
 * Converts between a program's text and the field's, walking both by code page 949 character so
 * that a two-byte character is copied or skipped whole.
 */
#include "MaskText.h"

#include "Cp949.h"

#include <string>

AnsiString MaskWriteText(const AnsiString& text) {
    const std::string_view in = text.view();
    std::string out;
    int chars = 0;
    for (std::size_t pos = 0; pos < in.size() && chars < MaskPositions; ++chars) {
        const std::size_t len = Cp949CharLength(in, pos);
        if (in[pos] == ' ')
            out += MaskBlank;
        else
            out.append(in, pos, len);
        pos += len;
    }
    // The loop stops at MaskPositions, so this count is never negative; an empty text gives "__".
    out.append(static_cast<std::size_t>(MaskPositions - chars), MaskBlank);
    return AnsiString(std::move(out));
}

AnsiString MaskReadText(const AnsiString& shown) {
    const std::string_view in = shown.view();
    // The end of the last character that is not "_"; "_" never ends a pair.
    std::size_t keep = 0;
    // For "_5_" the kept part ends after "5" with keptChars 2, so the result is " 5" without
    // padding.
    int keptChars = 0, chars = 0;
    for (std::size_t pos = 0; pos < in.size();) {
        const std::size_t len = Cp949CharLength(in, pos);
        ++chars;
        if (in[pos] != MaskBlank) {
            keep = pos + len;
            keptChars = chars;
        }
        pos += len;
    }
    std::string out(in.substr(0, keep));
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t len = Cp949CharLength(out, pos);
        if (out[pos] == MaskBlank) out[pos] = ' ';
        pos += len;
    }
    // Counted in characters: a lone Hangul syllable, two bytes long, still gets one blank.
    if (keptChars < MaskPositions) out.append(static_cast<std::size_t>(MaskPositions - keptChars), ' ');
    return AnsiString(std::move(out));
}
