#pragma once
// What the program tells an X11 window manager and hears from it: the frame
// it draws around a top-level window (_NET_FRAME_EXTENTS), asked for before
// the window is mapped and heard as it changes, a window's modal state, and
// the variant of its theme the frame is drawn in.
// Under any other window system each of these knows nothing and does nothing.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class QWindow;

// Whether the program's windows are on an X server.
bool IsX11();

// The frame the window manager has set around `window`, in Qt's logical
// pixels; none before it has (or on another window system).
std::optional<QMargins> FrameExtents(const QWindow& window);

// Asks the window manager to set the frame it will give the unmapped
// `window`; true when it says it answers such requests (_NET_SUPPORTED),
// so that a FrameExtentsWatch hears the answer.
bool RequestFrameExtents(const QWindow& window);

// Calls `changed` each time the window manager sets the frame around
// `window`: from a posted call, once Qt has taken in the events that came
// before, so the window's geometry is up to date by then. Never called
// on another window system.
class FrameExtentsWatch : public QAbstractNativeEventFilter {
public:
    FrameExtentsWatch(const QWindow& window, std::function<void()> changed);
    ~FrameExtentsWatch() override;
    FrameExtentsWatch(const FrameExtentsWatch&) = delete;
    FrameExtentsWatch& operator=(const FrameExtentsWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> changed_;
    QObject context_;  // the posted calls go with the watch
    std::uint32_t window_ = 0;
    std::uint32_t atom_ = 0;
};

// Tells the window manager that the unmapped `window` is modal
// (_NET_WM_STATE_MODAL), beside the states Qt sets itself when it maps it.
void MarkModal(const QWindow& window);

// Tells the window manager to frame `window` in the dark variant of its
// theme, or not (_GTK_THEME_VARIANT, which Mutter reads as GTK sets it).
void MarkDarkFrame(const QWindow& window, bool dark);
