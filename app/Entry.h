#pragma once
// The start and end of the program, apart from main() so that tests can run
// it with forms of their own.

#include "Application.h"
#include "AnsiString.h"

#include <functional>
#include <string_view>

// Creates the forms with `createForms`, shows the main form and runs the
// message loop until it closes. A failure of either goes to the
// application's exception display, or, where that fails too (no memory for
// a box), its message to stderr. Always returns 0, the program's exit
// code.
int RunApplication(TApplication& app, const std::function<void()>& createForms);

// Returns a file name as the system gives it (UTF-8) in code page 949, the
// encoding the title is made from.
AnsiString FileNameToCp949(std::string_view localName);

// Returns the path of this program's file, resolved as the loader found it;
// `argv0` where the system does not tell.
AnsiString ExecutablePath(const char* argv0);
