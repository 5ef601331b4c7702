#pragma once
// A form's design: the window's settings and its components in creation
// order, as text.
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
// Settings are applied in the order they are written. The reader creates
// each component by the class registered under its class name
// (DesignClasses registers the layer's) and places it inside the one it is
// written in; it knows no class of its own.

#include "DesignValue.h"

#include <string>
#include <string_view>
#include <vector>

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

// Creates a component of a registered class for a design.
class TComponent;
using ComponentFactory = TComponent* (*)(TComponent* Owner);
void RegisterClass(const std::string& className, ComponentFactory factory);
// Null when the class is not registered.
ComponentFactory FindClass(const std::string& className);

// Creates the root's components and applies every setting, in the stored
// order. A failing setting raises EReadError
// "Error reading <component>.<setting>: <its message>".
void ApplyDesign(TComponent& root, const DesignObject& design);
