#include "PlatformChoice.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace {

// XDG_CURRENT_DESKTOP is a list, the most specific name first.
bool ListsGnome(const std::string& desktops) {
    return QString::fromStdString(desktops).split(u':').contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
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

std::string Env(const char* name) { return qEnvironmentVariable(name).toStdString(); }

Session SessionOfEnvironment() {
    return {Env("QT_QPA_PLATFORM"), Env("XDG_CURRENT_DESKTOP"), Env("XDG_SESSION_TYPE"), Env("WAYLAND_DISPLAY"),
            Env("DISPLAY")};
}

bool QtTriesWaylandFirst(const Session& session) {
    return !session.waylandDisplay.empty() || session.sessionType == "wayland";
}

std::optional<std::string> PlatformToAskFor(const Session& session, std::span<const char* const> args,
                                            const QVersionNumber& qt) {
    // Qt 6.8 draws Adwaita's frame and asks for modal dialogs (xdg-dialog-v1).
    if (qt >= QVersionNumber(6, 8)) return std::nullopt;
    // An empty QT_QPA_PLATFORM is no choice to Qt either.
    if (!session.qpaPlatform.empty() || NamesPlatform(args)) return std::nullopt;
    if (!QtTriesWaylandFirst(session) || session.display.empty() || !ListsGnome(session.currentDesktop))
        return std::nullopt;
    // Wayland still, should Xwayland not answer.
    return "xcb;wayland";
}
