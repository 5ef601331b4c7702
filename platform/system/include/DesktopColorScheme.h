#pragma once
// DesktopColorScheme reports whether the desktop prefers a dark colour
// scheme, as the XDG desktop portal tells it (org.freedesktop.appearance
// color-scheme, which GNOME's and Plasma's portals serve), once at start and
// again at each change.

#include <functional>
#include <memory>

class DesktopColorScheme {
public:
    // Asks the portal on the session bus, without waiting for the answer,
    // and listens for changes from then on: `changed` receives whether the
    // desktop prefers dark, with the answer and with each change. Without a
    // portal, or on an error, `changed` is never called and nothing is
    // logged.
    explicit DesktopColorScheme(std::function<void(bool prefersDark)> changed);
    ~DesktopColorScheme();
    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

    // Delivers the portal's answer now if it has arrived, rather than when
    // the event loop would; called before the window shows, it gives the
    // first frame the desktop's colours.
    void TakeAnswerIfIn();

private:
    class Listener;
    std::unique_ptr<Listener> listener_;
};
