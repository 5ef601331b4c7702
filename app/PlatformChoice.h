#pragma once
// Which of Qt's platforms the program asks for, before Qt chooses one.
//
// Under GNOME on Wayland, Qt before 6.8 has no way to ask Mutter for the
// frame it draws around its other windows, nor for a modal dialog: the
// window would get Qt's own title bar and the error box would be a window of
// its own. There, where Xwayland serves, the program runs on X11, as Qt 5
// did. Everywhere else, or where the user named a platform, Qt chooses.

#include <QVersionNumber>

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

// The value of the environment variable `name`; empty where it is unset.
std::string Env(const char* name);

Session SessionOfEnvironment();

// Whether Qt, left to choose, tries Wayland first: the session points at a
// compositor.
bool QtTriesWaylandFirst(const Session& session);

// The platforms to ask Qt for, in the order Qt is to try them as
// QT_QPA_PLATFORM would name them ("xcb;wayland"), or none to leave the
// choice to Qt. `args` are the program's arguments, its name first; `qt` is
// the version of the Qt it runs on.
std::optional<std::string> PlatformToAskFor(const Session& session, std::span<const char* const> args,
                                            const QVersionNumber& qt);
