#include "Cp949.h"

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <system_error>

namespace {

constexpr char16_t Replacement = u'\uFFFD';

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

const char* NativeUtf16() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

// One iconv descriptor, reset before each conversion (code page 949 has no
// shift state, but a failed call may leave one half-read character behind).
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)), error_(Valid() ? 0 : errno) {}
    ~Iconv() {
        if (Valid()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Why it could not be opened; 0 once open.
    int Error() const { return error_; }

    // Converts all `inBytes` of `in` into `out` (which has room for
    // `outBytes`); false when any of it fails or the C library lacks either
    // code set. `written` counts the output bytes either way.
    bool Convert(const void* in, std::size_t inBytes, void* out, std::size_t outBytes, std::size_t& written) {
        written = 0;
        if (!Valid()) return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(static_cast<const char*>(in));
        char* op = static_cast<char*>(out);
        std::size_t il = inBytes, ol = outBytes;
        // glibc may swallow a bad pair and still report EILSEQ, so success is
        // only a clean return with all input used and the state flushed.
        const bool ok = iconv(cd_, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0 &&
                        iconv(cd_, nullptr, nullptr, &op, &ol) != static_cast<std::size_t>(-1);
        written = outBytes - ol;
        return ok;
    }

private:
    iconv_t cd_;
    int error_;
};

// The two descriptors of the toolkit's edge, opened once per thread.
struct Utf16Converters {
    Iconv decode{NativeUtf16(), "CP949"};
    Iconv encode{"CP949", NativeUtf16()};

    // `out` has room for `outUnits`; `written` counts units.
    bool Decode(std::string_view in, char16_t* out, std::size_t outUnits, std::size_t& written) {
        const bool ok = decode.Convert(in.data(), in.size(), out, outUnits * 2, written);
        written /= 2;
        return ok;
    }
    bool Encode(std::u16string_view in, char* out, std::size_t outBytes, std::size_t& written) {
        return encode.Convert(in.data(), in.size() * 2, out, outBytes, written);
    }
};

Utf16Converters& Shared() {
    thread_local Utf16Converters converters;
    return converters;
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::size_t Cp949CharLength(std::string_view bytes, std::size_t pos) {
    return IsCp949Lead(static_cast<unsigned char>(bytes[pos])) && pos + 1 < bytes.size() &&
                   IsCp949Trail(static_cast<unsigned char>(bytes[pos + 1]))
               ? 2
               : 1;
}

std::u16string Cp949ToUtf16(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');  // one unit per character at most
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    if (IsAscii(bytes)) return out;

    Utf16Converters& c = Shared();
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

    Utf16Converters& c = Shared();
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

std::optional<std::string> ToCp949(std::string_view text, const char* codeset) {
    if (IsAscii(text)) return std::string(text);
    Iconv cd("CP949", codeset);
    if (!cd.Valid()) throw std::system_error(cd.Error(), std::generic_category(), "iconv_open");
    // A character of any code set takes at most two bytes in code page 949.
    std::string out(text.size() * 2 + 8, '\0');
    std::size_t n = 0;
    if (!cd.Convert(text.data(), text.size(), out.data(), out.size(), n)) return std::nullopt;
    out.resize(n);
    return out;
}
