// The "99" mask on any bytes: what the field shows is always two characters
// without a blank, made of the first two characters written; reading gives
// no "_"; and writing what was read shows the same text again.

#include "Cp949Split.h"
#include "FuzzCheck.h"
#include "MaskText.h"

#include <string>
#include <vector>

namespace {

std::string ExpectedShown(std::string_view written) {
    std::string shown;
    std::size_t n = 0;
    for (std::string_view c : Characters(written)) {
        if (n == 2) break;
        shown += c == " " ? std::string_view("_") : c;
        ++n;
    }
    return shown + std::string(2 - n, '_');
}

std::string ExpectedRead(std::string_view shown) {
    std::vector<std::string_view> chars = Characters(shown);
    while (!chars.empty() && chars.back() == "_") chars.pop_back();
    std::string read;
    for (std::string_view c : chars) read += c == "_" ? std::string_view(" ") : c;
    if (chars.size() < 2) read.append(2 - chars.size(), ' ');
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AnsiString written = BytesOf(data, size);

    const AnsiString shown = MaskWriteText(written);
    FUZZ_CHECK(shown.str() == ExpectedShown(written.view()));
    FUZZ_CHECK(Characters(shown.view()).size() == 2);
    FUZZ_CHECK(shown.view().find(' ') == std::string_view::npos);
    FUZZ_CHECK(MaskWriteText(shown) == shown);

    const AnsiString read = MaskReadText(shown);
    FUZZ_CHECK(read.str() == ExpectedRead(shown.view()));
    FUZZ_CHECK(Characters(read.view()).size() == 2);
    FUZZ_CHECK(read.view().find('_') == std::string_view::npos);
    // Writing what was read changes nothing, and reads the same again.
    FUZZ_CHECK(MaskWriteText(read) == shown);
    FUZZ_CHECK(MaskReadText(MaskWriteText(read)) == read);

    // Reading a text no write produced: nothing is cut, "_" is gone.
    const AnsiString any = MaskReadText(written);
    FUZZ_CHECK(any.str() == ExpectedRead(written.view()));
    FUZZ_CHECK(any.view().find('_') == std::string_view::npos);
    return 0;
}
