#pragma once
// A byte string with value semantics. Every text of the clock is code page
// 949: ASCII takes one byte, a Hangul syllable two. Lengths and positions
// count bytes; positions start at 1.

#include <cstddef>
#include <string>
#include <string_view>

class AnsiString {
public:
    AnsiString() = default;
    // Holds the bytes of `s` up to its terminating zero; a null `s` gives
    // the empty string.
    AnsiString(const char* s) : bytes_(s ? s : "") {}
    explicit AnsiString(std::string_view s) : bytes_(s) {}
    explicit AnsiString(std::string s) : bytes_(std::move(s)) {}

    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    // Returns min(count, Length() - pos + 1) bytes from position `pos`;
    // empty where pos < 1, pos > Length() or count < 0.
    AnsiString SubString(int pos, int count) const {
        if (pos < 1 || pos > Length() || count < 0) return AnsiString();
        return AnsiString(std::string_view(bytes_).substr(static_cast<std::size_t>(pos - 1),
                                                           static_cast<std::size_t>(count)));
    }

    // Returns the byte at position `pos`, in [1, Length()]; unchecked, as a
    // raw byte access is.
    unsigned char operator[](int pos) const { return static_cast<unsigned char>(bytes_[static_cast<std::size_t>(pos - 1)]); }

    const char* c_str() const { return bytes_.c_str(); }
    std::string_view view() const { return bytes_; }
    const std::string& str() const { return bytes_; }

    AnsiString& operator+=(const AnsiString& o) { bytes_ += o.bytes_; return *this; }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) { a += b; return a; }
    // Compares bytes: no case folding, no locale.
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.bytes_ == b.bytes_; }
    friend bool operator!=(const AnsiString& a, const AnsiString& b) { return !(a == b); }

private:
    std::string bytes_;
};
