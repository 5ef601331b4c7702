#pragma once
// The start and end of the program, apart from main() so that tests can run
// it with forms and show commands of their own.

#include "Application.h"
#include "AnsiString.h"

#include <functional>
#include <string_view>

// The show command of a program started without one, as every Linux
// launcher does: the main window opens normally, at its designed place.
// Run also knows SW_SHOWMAXIMIZED (3) and SW_SHOWMINNOACTIVE (7).
constexpr int SW_SHOWDEFAULT = 10;

// Creates the forms with `createForms`, shows the main form by
// `showCommand` and runs the message loop until it closes. A failure of
// either goes to the application's exception display. Always returns 0,
// the program's exit code.
int RunApplication(TApplication& app, const std::function<void()>& createForms, int showCommand);

// A file name as the system hands it out (UTF-8) in code page 949, the
// encoding the title is made from.
AnsiString FileNameToCp949(std::string_view localName);

// This program's file, resolved like the loader found it; argv0 when the
// system does not tell.
AnsiString ExecutablePath(const char* argv0);
