#pragma once
// A start where Qt finds no display to open the window on (no DISPLAY nor
// WAYLAND_DISPLAY, an X server or Wayland compositor that does not answer,
// a platform plugin that is missing) ends with one line on stderr saying
// which display is missing and how to name one, and exit status 1, in place
// of Qt's abort with its advice to reinstall.
//
// Until the platform is up, whatever the start prints to stderr is held
// back, and printed once the platform is up; on the failure only the one
// line is printed.

#include <optional>
#include <string>

// Call once, before the application object is made, with the platforms the
// program asks Qt for (PlatformToAskFor), or nullopt where Qt chooses.
void ExitPlainlyWithoutDisplay(std::optional<std::string> asked);
