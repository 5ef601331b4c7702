#pragma once
// A stored setting's value in a form's design, as a component reads it.

#include "AnsiString.h"

#include <string>

struct DesignValue {
    enum class Kind { Integer, Number, Ident, String, Set };
    Kind kind = Kind::Ident;
    std::string text;  // as written; a string's UTF-8 text; a set's items joined by ","

    // Each raises Exception "Invalid property value" for a value of another kind.
    int AsInt() const;
    double AsNumber() const;  // an integer or a number
    bool AsBool() const;      // True or False
    const std::string& AsIdent() const;
    AnsiString AsString() const;  // in code page 949; one it cannot hold is refused too
};
