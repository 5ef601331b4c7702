#pragma once
// The desktop's preferred colour scheme, as the XDG desktop portal tells it
// (org.freedesktop.appearance color-scheme, which GNOME's and Plasma's
// portals serve), at start and whenever it changes.

#include <functional>
#include <memory>

class DesktopColorScheme {
public:
    // Asks the portal on the session bus, without waiting for its answer,
    // and hears its changes from then on: `changed` gets whether the
    // desktop prefers dark with the answer and each change. Without a
    // portal, or on an error, it is never called, and nothing is said.
    explicit DesktopColorScheme(std::function<void(bool prefersDark)> changed);
    ~DesktopColorScheme();
    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

    // Hands on the answer now if it is in, rather than when the event loop
    // takes it: called before the window shows, the first frame has the
    // desktop's colours.
    void TakeAnswerIfIn();

private:
    class Listener;
    std::unique_ptr<Listener> listener_;
};
