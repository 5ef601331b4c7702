#pragma once
// The designs embedded in the program: each form's, as a Qt resource under
// ":/forms/<class name>.dfm".

#include "Design.h"

#include <string>

// Raises EResNotFound "Resource <class name> not found".
DesignObject FindDesign(const std::string& className);
