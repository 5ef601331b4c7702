#pragma once
// The designs embedded in the program: each form's, as a Qt resource under
// ":/forms/<class name>.dfm".

#include "Design.h"

#include <string>

// Returns the parsed design of the form class `className`. Raises
// EResNotFound "Resource <class name> not found" where the program embeds
// none.
DesignObject FindDesign(const std::string& className);
