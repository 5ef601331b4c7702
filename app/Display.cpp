#include "Display.h"

#include "PlatformChoice.h"
#include "WaylandPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QtMessageHandler previousHandler = nullptr;
std::optional<std::string> askedPlatforms;  // the program's own choice
int terminal = -1;  // the real stderr while the start's output is held
int held = -1;      // what the start printed meanwhile

void WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The platforms Qt tries in turn: those the program asked for, or those
// QT_QPA_PLATFORM names ("a:options;b"), else Wayland first where the
// session points at one, then X11.
std::vector<std::string> TriedPlatforms() {
    std::vector<std::string> names;
    const std::string list = askedPlatforms.value_or(Env("QT_QPA_PLATFORM"));
    for (const QString& entry : QString::fromStdString(list).split(u';')) {
        const QString name = entry.section(u':', 0, 0);
        if (!name.isEmpty()) names.push_back(name.toStdString());
    }
    if (names.empty()) {
        if (QtTriesWaylandFirst(SessionOfEnvironment())) names.push_back("wayland");
        names.push_back("xcb");
    }
    return names;
}

bool WaylandPluginInstalled() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    for (const QString& path : qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << path;
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty()) return true;
    return false;
}

struct Reason {
    std::string missing;  // what is not there
    std::string remedy;   // how to give it
};

Reason X11Reason() {
    const std::string display = Env("DISPLAY");
    if (display.empty()) return {"DISPLAY is not set", "set DISPLAY to an X server, such as :0"};
    return {"the X display " + display + " that DISPLAY names cannot be opened",
            "start that X server, or set DISPLAY to a running one"};
}

Reason WaylandReason(bool asked) {
    const std::string but = asked ? "QT_QPA_PLATFORM asks for Wayland, but " : "";
    if (!WaylandPluginInstalled()) return {but + "Qt's Wayland platform plugin is not installed", "install qt6-wayland"};
    std::string socket = Env("WAYLAND_DISPLAY");
    const std::string named = socket.empty() ? "" : ", which WAYLAND_DISPLAY names";
    if (socket.empty()) socket = "wayland-0";
    if (socket.front() != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty() || runtime.front() != '/')
            return {but + "XDG_RUNTIME_DIR, the folder of the Wayland socket, " +
                        (runtime.empty() ? "is not set" : "is not an absolute path"),
                    "set XDG_RUNTIME_DIR to the session's runtime folder, such as /run/user/" +
                        std::to_string(::getuid())};
        socket = runtime + "/" + socket;
    }
    return {(asked ? but + "no compositor" : "no Wayland compositor") + " can be reached at " + socket + named,
            "start a compositor, or set WAYLAND_DISPLAY to the socket of a running one"};
}

std::string Line() {
    std::string line = std::string(program_invocation_short_name) + ": cannot open the window: ";
    if (Env("QT_QPA_PLATFORM").empty() && Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty())
        return line + "neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set; "
                      "start the clock in a desktop session, or set DISPLAY to an X server, such as :0";
    std::vector<Reason> reasons;
    bool x11 = false, wayland = false;
    for (const std::string& platform : TriedPlatforms()) {
        if (platform == "xcb" && !x11) {
            x11 = true;
            reasons.push_back(X11Reason());
        } else if (IsWaylandPlatform(platform) && !wayland) {
            wayland = true;
            reasons.push_back(WaylandReason(!Env("QT_QPA_PLATFORM").empty()));
        } else if (platform != "xcb" && !IsWaylandPlatform(platform)) {
            reasons.push_back({"Qt has no working platform \"" + platform + "\", which QT_QPA_PLATFORM names",
                               "unset QT_QPA_PLATFORM, or set it to xcb or wayland"});
        }
    }
    std::string missing, remedy;
    for (const Reason& reason : reasons) {
        missing += (missing.empty() ? "" : ", and ") + reason.missing;
        remedy += (remedy.empty() ? "" : "; or ") + reason.remedy;
    }
    return line + missing + "; " + remedy;
}

// Called by the application object once its platform is up: from here on
// the start's messages go where they always go.
void Release() {
    qInstallMessageHandler(previousHandler);
    if (held < 0) return;
    std::fflush(stderr);
    ::dup2(terminal, STDERR_FILENO);
    char buffer[4096];
    ::lseek(held, 0, SEEK_SET);
    ssize_t n;
    while ((n = ::read(held, buffer, sizeof buffer)) > 0) WriteAll(STDERR_FILENO, std::string(buffer, n));
    ::close(held);
    ::close(terminal);
    held = terminal = -1;
}

// Before the platform is up the one fatal message Qt gives is that no
// platform plugin could start, and it then aborts.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    WriteAll(terminal >= 0 ? terminal : STDERR_FILENO, Line() + "\n");
    ::_exit(1);
}

}  // namespace

void ExitPlainlyWithoutDisplay(std::optional<std::string> asked) {
    askedPlatforms = std::move(asked);
    previousHandler = qInstallMessageHandler(OnMessage);
    // Qt's plugins and the libraries under them (libwayland) print their own
    // lines on the way to the failure, some past Qt's message handler.
    // QT_DEBUG_PLUGINS asks for Qt's whole account, so it is not held.
    if (Env("QT_DEBUG_PLUGINS").empty()) {
        std::fflush(stderr);
        held = ::memfd_create("countdown-start", MFD_CLOEXEC);
        terminal = held < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (terminal < 0 || ::dup2(held, STDERR_FILENO) < 0) {
            if (held >= 0) ::close(held);
            if (terminal >= 0) ::close(terminal);
            held = terminal = -1;
        }
    }
    qAddPreRoutine(Release);
}
