#pragma once
// The failure family of the clock. Every failure is an Exception carrying the
// message the user is shown; nothing returns error codes.

#include "AnsiString.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : message_(std::move(message)) {}
    const AnsiString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    AnsiString message_;
};

// A text that does not read as the value asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A silent failure: ends the running handler and is never shown.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

#include <initializer_list>

// Returns `pattern` with each "%s" replaced by the next of `args`, in
// order: Format("'%s' is not a valid time", {text}).
AnsiString Format(const char* pattern, std::initializer_list<AnsiString> args);
