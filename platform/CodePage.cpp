#include "CodePage.h"

#include <bit>
#include <iconv.h>

namespace {

constexpr char16_t Replacement = u'\uFFFD';

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

bool IsTrail(unsigned char b) {
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// The two descriptors, opened once per thread on first use and reset before
// each conversion (code page 949 has no shift state, but a failed call may
// leave one half-read character behind).
class Converters {
public:
    Converters() {
        const char* utf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
        decode_ = iconv_open(utf16, "CP949");
        encode_ = iconv_open("CP949", utf16);
    }
    ~Converters() {
        if (Valid(decode_)) iconv_close(decode_);
        if (Valid(encode_)) iconv_close(encode_);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    // Converts all of `in` into `out` (which has room enough); false when any
    // of it fails or the C library has no code page 949.
    bool Decode(std::string_view in, char16_t* out, std::size_t outUnits, std::size_t& written) {
        return Run(decode_, in.data(), in.size(), reinterpret_cast<char*>(out), outUnits * 2, written, 2);
    }
    bool Encode(std::u16string_view in, char* out, std::size_t outBytes, std::size_t& written) {
        return Run(encode_, reinterpret_cast<const char*>(in.data()), in.size() * 2, out, outBytes, written, 1);
    }

private:
    static bool Valid(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

    static bool Run(iconv_t cd, const char* in, std::size_t inBytes, char* out, std::size_t outBytes,
                    std::size_t& written, std::size_t unit) {
        written = 0;
        if (!Valid(cd)) return false;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in);
        char* op = out;
        std::size_t il = inBytes, ol = outBytes;
        // glibc may swallow a bad pair and still report EILSEQ, so success is
        // only a clean return with all input used.
        const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
        written = (outBytes - ol) / unit;
        return ok;
    }

    iconv_t decode_;
    iconv_t encode_;
};

Converters& Shared() {
    thread_local Converters converters;
    return converters;
}

}  // namespace

std::size_t Cp949CharLength(std::string_view bytes, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead >= 0x81 && lead <= 0xFE && pos + 1 < bytes.size() &&
        IsTrail(static_cast<unsigned char>(bytes[pos + 1])))
        return 2;
    return 1;
}

std::u16string Cp949ToUtf16(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');  // one unit per character at most
    bool ascii = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        ascii = ascii && b < 0x80;
        out[i] = b;
    }
    if (ascii) return out;

    Converters& c = Shared();
    std::size_t n = 0;
    if (c.Decode(bytes, out.data(), out.size(), n)) {
        out.resize(n);
        return out;
    }
    // Slow path, only for text with bad bytes: one character at a time.
    n = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t len = Cp949CharLength(bytes, pos);
        const auto b = static_cast<unsigned char>(bytes[pos]);
        std::size_t got = 0;
        if (b < 0x80)
            out[n++] = b;
        else if (c.Decode(bytes.substr(pos, len), out.data() + n, 1, got) && got == 1)
            ++n;
        else
            out[n++] = Replacement;
        pos += len;
    }
    out.resize(n);
    return out;
}

std::string Utf16ToCp949(std::u16string_view text) {
    std::string out(text.size() * 2, '\0');  // two bytes per unit at most
    bool ascii = true;
    for (std::size_t i = 0; i < text.size() && ascii; ++i) ascii = text[i] < 0x80;
    if (ascii) {
        out.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
        return out;
    }

    // Code page 949 holds nothing beyond the BMP, and glibc drops some of those
    // code points (the tag characters) with no error, so text with surrogates
    // never goes to iconv whole.
    bool surrogates = false;
    for (const char16_t u : text) surrogates = surrogates || IsSurrogate(u);

    Converters& c = Shared();
    std::size_t n = 0;
    if (!surrogates && c.Encode(text, out.data(), out.size(), n)) {
        out.resize(n);
        return out;
    }
    n = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char16_t u = text[pos];
        const bool pair = u >= 0xD800 && u <= 0xDBFF && pos + 1 < text.size() &&
                          text[pos + 1] >= 0xDC00 && text[pos + 1] <= 0xDFFF;
        const std::size_t len = pair ? 2 : 1;
        std::size_t got = 0;
        if (u < 0x80)
            out[n++] = static_cast<char>(u);
        else if (!IsSurrogate(u) && c.Encode(text.substr(pos, len), out.data() + n, 2, got) && got > 0)
            n += got;
        else
            out[n++] = '?';
        pos += len;
    }
    out.resize(n);
    return out;
}
