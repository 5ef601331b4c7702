/*
 * Turns a stored setting's text into a typed value. Each reader checks the kind first and throws
 * on a mismatch, so no text is converted as the wrong type.
 */
#include "DesignValue.h"

#include "Cp949.h"
#include "Exceptions.h"

#include <charconv>
#include <optional>

int DesignValue::AsInt() const {
    int v = 0;
    if (kind != Kind::Integer) throw Exception("Invalid property value");
    // from_chars ignores the locale, and v stays 0 where it can read no number.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

double DesignValue::AsNumber() const {
    double v = 0;
    // An integer is a number too: "12" reads as 12.0.
    if (kind != Kind::Integer && kind != Kind::Number) throw Exception("Invalid property value");
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

bool DesignValue::AsBool() const {
    // Case counts: "true" matches neither line and is refused.
    if (kind == Kind::Ident && text == "True") return true;
    if (kind == Kind::Ident && text == "False") return false;
    throw Exception("Invalid property value");
}

const std::string& DesignValue::AsIdent() const {
    if (kind != Kind::Ident) throw Exception("Invalid property value");
    return text;
}

AnsiString DesignValue::AsString() const {
    if (kind != Kind::String) throw Exception("Invalid property value");
    // A text the window could not show is a fault of the design.
    std::optional<std::string> bytes = ToCp949(text, "UTF-8");
    if (!bytes) throw Exception("Invalid property value");
    return AnsiString(std::move(*bytes));
}
