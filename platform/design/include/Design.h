#pragma once
// Reads a form's design: the text that holds the window's settings and its
// components, in creation order.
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
// Settings are applied in the order they are written. Each component is
// created by the factory registered under its class name
// (RegisterDesignClasses() registers the layer's) and placed inside the
// component it is nested in; the reader itself knows no class.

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

// Returns the design that `text` holds. Raises EReadError "Invalid design at
// line <n>" for text that does not parse.
DesignObject ParseDesign(std::string_view text);

// Creates a component of a registered class for a design.
class TComponent;
using ComponentFactory = TComponent* (*)(TComponent* Owner);
// Registers `factory` under `className`, replacing any earlier one.
void RegisterClass(const std::string& className, ComponentFactory factory);
// Returns the factory registered under `className`; null where there is
// none.
ComponentFactory FindClass(const std::string& className);

// Creates the components of `design` under `root` and applies every
// setting, in the order they are written. A setting that fails raises
// EReadError "Error reading <component>.<setting>: <its message>".
void ApplyDesign(TComponent& root, const DesignObject& design);
