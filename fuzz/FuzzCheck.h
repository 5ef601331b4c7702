#pragma once
// What every fuzz target shares: a property check that stops the run where
// it fails, and the running of a conversion that may raise.

#include "AnsiString.h"
#include "IntegerText.h"
#include "ReadTime.h"
#include "TimeText.h"
#include "Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

// What the input is being run under, for the report of a violation.
inline const char* FuzzContext = "";

[[noreturn]] inline void FuzzFail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "property violated: %s (%s:%d)%s%s\n", what, file, line,
                 *FuzzContext ? ", settings: " : "", FuzzContext);
    std::fflush(stderr);
    __builtin_trap();
}

// Stays in release builds, unlike assert.
#define FUZZ_CHECK(cond) \
    do { \
        if (!(cond)) FuzzFail(#cond, __FILE__, __LINE__); \
    } while (0)

inline AnsiString BytesOf(const std::uint8_t* data, std::size_t size) {
    return AnsiString(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The value of a conversion, or nullopt when it raised EConvertError with
// exactly `message`. Any other exception is a finding.
template <class Convert>
auto Attempt(Convert&& convert, const AnsiString& message) -> std::optional<decltype(convert())> {
    try {
        return convert();
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.Message() == message);
        return std::nullopt;
    } catch (...) {
        FuzzFail("an exception other than EConvertError", __FILE__, __LINE__);
    }
}

// StrToTime, refusing only with its own message.
inline std::optional<TDateTime> ReadTime(const AnsiString& text, const TFormatSettings& fs) {
    return Attempt([&] { return StrToTime(text, fs); }, "'" + text + "' is not a valid time");
}
