#pragma once
// A form's design: the window's settings and its components in creation
// order, as text embedded in the program under ":/forms/<class name>.dfm".
//
//   object Form1: TForm1          a component: its name and class
//     Left = 192                  an integer
//     Date = 38405.4154398148     a number
//     Color = clBtnFace           an identifier (True, False, enum values, handlers)
//     Caption = '현재시간'         a string, UTF-8 in the file, '' for a quote
//     Font.Style = []             a set of identifiers
//     object Label1: TLabel       a component it owns, created in this order
//     end
//   end
//
// Settings are applied in the order they are written.

#include "AnsiString.h"

#include <string>
#include <string_view>
#include <vector>

struct DesignValue {
    enum class Kind { Integer, Number, Ident, String, Set };
    Kind kind = Kind::Ident;
    std::string text;  // as written; a string's UTF-8 text; a set's items joined by ","

    // Each raises Exception "Invalid property value" for a value of another kind.
    int AsInt() const;
    double AsNumber() const;  // an integer or a number
    bool AsBool() const;      // True or False
    const std::string& AsIdent() const;
    AnsiString AsString() const;  // in code page 949
};

struct DesignSetting {
    std::string name;
    DesignValue value;
};

struct DesignObject {
    std::string name;
    std::string className;
    std::vector<DesignSetting> settings;
    std::vector<DesignObject> children;
};

// Raises EReadError "Invalid design at line <n>" for text that does not parse.
DesignObject ParseDesign(std::string_view text);

// The design of a form class, read from the program's resources; raises
// EResNotFound "Resource <class name> not found".
DesignObject FindDesign(const std::string& className);

// Creates the root's components and applies every setting, in the stored
// order. A failing setting raises EReadError
// "Error reading <component>.<setting>: <its message>".
class TComponent;
void ApplyDesign(TComponent& root, const DesignObject& design);
