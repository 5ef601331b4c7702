#include "PlatformChoice.h"

#include <cstdlib>
#include <string_view>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// XDG_CURRENT_DESKTOP is a list, the most specific name first.
bool ListsGnome(std::string_view desktops) {
    for (std::size_t start = 0; start <= desktops.size();) {
        std::size_t end = desktops.find(':', start);
        if (end == std::string_view::npos) end = desktops.size();
        if (SameLetters(desktops.substr(start, end - start), "GNOME")) return true;
        start = end + 1;
    }
    return false;
}

// Qt takes "-platform NAME" and "--platform NAME".
bool NamesPlatform(std::span<const char* const> args) {
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        const std::string_view arg = args[i] ? args[i] : "";
        if (arg == "-platform" || arg == "--platform") return true;
    }
    return false;
}

}  // namespace

Session SessionOfEnvironment() {
    return {Env("QT_QPA_PLATFORM"), Env("XDG_CURRENT_DESKTOP"), Env("XDG_SESSION_TYPE"), Env("WAYLAND_DISPLAY"),
            Env("DISPLAY")};
}

bool QtTriesWaylandFirst(const Session& session) {
    return !session.waylandDisplay.empty() || session.sessionType == "wayland";
}

std::optional<std::string> PlatformToAskFor(const Session& session, std::span<const char* const> args) {
    // An empty QT_QPA_PLATFORM is no choice to Qt either.
    if (!session.qpaPlatform.empty() || NamesPlatform(args)) return std::nullopt;
    if (!QtTriesWaylandFirst(session) || session.display.empty() || !ListsGnome(session.currentDesktop))
        return std::nullopt;
    // Wayland still, should Xwayland not answer.
    return "xcb;wayland";
}
