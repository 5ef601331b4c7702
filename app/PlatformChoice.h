#pragma once
// Which of Qt's platforms the program asks for, before Qt chooses one.
//
// Under GNOME on Wayland, Qt draws its own title bar, and the error box is a
// window of its own, not a modal dialog attached to the clock's: Qt before
// 6.8 cannot ask Mutter for a dialog, and Qt 6.8 asks only for a box Qt
// itself holds modal, which would drop the close requests of the window
// under it. A window there also wakes several times as often as on X11.
// There, where Xwayland serves, the program runs on X11, as Qt 5 did.
// Everywhere else, or where the user named a platform, Qt chooses.

#include <optional>
#include <span>
#include <string>

// What the environment says of the session, as Qt reads it.
struct Session {
    std::string qpaPlatform;     // QT_QPA_PLATFORM
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP, such as "ubuntu:GNOME"
    std::string sessionType;     // XDG_SESSION_TYPE
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string display;         // DISPLAY
};

// Returns the value of the environment variable `name`; empty where it is
// unset.
std::string Env(const char* name);

Session SessionOfEnvironment();

// Returns whether Qt, left to choose, tries Wayland first: whether the
// session points at a compositor.
bool QtTriesWaylandFirst(const Session& session);

// Returns the platforms to ask Qt for, in the order Qt is to try them as
// QT_QPA_PLATFORM would name them ("xcb;wayland"), or none to leave the
// choice to Qt. `args` are the program's arguments, its name first.
std::optional<std::string> PlatformToAskFor(const Session& session, std::span<const char* const> args);
