#pragma once
// The program's exchanges with an X11 window manager: the frame it draws
// around a top-level window (_NET_FRAME_EXTENTS), requested before the
// window is mapped and watched as it changes; a window's modal state; and
// the variant of its theme the frame is drawn in.
// Under any other window system each function returns no answer and does
// nothing.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class QWindow;

// Returns whether the program's windows are on an X server.
bool IsX11();

// Returns the frame the window manager has set around `window`, in Qt's
// logical pixels; nullopt before it has set one, and on another window
// system.
std::optional<QMargins> FrameExtents(const QWindow& window);

// Asks the window manager to set the frame it will give the unmapped
// `window`. Returns true where the window manager declares that it answers
// such requests (_NET_SUPPORTED), so that a FrameExtentsWatch will see the
// answer; false otherwise.
bool RequestFrameExtents(const QWindow& window);

// Calls `changed` each time the window manager sets the frame around
// `window`. The call is posted, so it runs after Qt has processed the
// events that came before and the window's geometry is up to date. On
// another window system `changed` is never called.
class FrameExtentsWatch : public QAbstractNativeEventFilter {
public:
    FrameExtentsWatch(const QWindow& window, std::function<void()> changed);
    ~FrameExtentsWatch() override;
    FrameExtentsWatch(const FrameExtentsWatch&) = delete;
    FrameExtentsWatch& operator=(const FrameExtentsWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> changed_;
    QObject context_;  // pending posted calls are dropped with the watch
    std::uint32_t window_ = 0;
    std::uint32_t atom_ = 0;
};

// Tells the window manager that the unmapped `window` is modal
// (_NET_WM_STATE_MODAL), in addition to the states Qt sets when it maps
// the window.
void MarkModal(const QWindow& window);

// Tells the window manager whether to frame `window` in the dark variant of
// its theme (_GTK_THEME_VARIANT, which Mutter reads as GTK sets it).
void MarkDarkFrame(const QWindow& window, bool dark);
