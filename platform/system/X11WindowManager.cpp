/*
 * Exchanges window properties with the X11 window manager over the connection Qt already holds: it
 * reads frame extents, and marks windows as modal or dark-framed. The operations on a window get
 * their atoms from Ewmh() and do nothing, or report no result, on another window system or for a
 * window without a platform handle. To learn a frame before the window shows, a caller can set up
 * a FrameExtentsWatch, call RequestFrameExtents, and read FrameExtents once the watch reports a
 * change.
 */
#include "X11WindowManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The connection to the X server Qt holds, or null on another window system.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// EWMH's atoms, interned together on first use, and the X screens, for
// Qt's connection; taken again for a new one, as the screens are its own.
// Null on another window system.
xcb_ewmh_connection_t* Ewmh() {
    static xcb_ewmh_connection_t ewmh{};
    xcb_connection_t* c = Connection();
    // On another window system both sides are null, so nothing is interned and null is returned.
    if (c != ewmh.connection) {
        if (ewmh.connection) xcb_ewmh_connection_wipe(&ewmh);
        ewmh = {};
        // A failure clears the cache, connection included, so the next call tries again.
        if (c && !xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr)) ewmh = {};
    }
    return ewmh.connection ? &ewmh : nullptr;
}

// The number of the X screen whose root `window` is under.
std::optional<int> ScreenOf(xcb_ewmh_connection_t* ewmh, xcb_window_t window) {
    xcb_connection_t* c = ewmh->connection;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    // Without a reply, as when the window no longer exists, the loop is skipped and no screen is
    // found.
    for (int i = 0; reply && i < ewmh->nb_screens; ++i)
        if (ewmh->screens[i]->root == reply->root) return i;
    return std::nullopt;
}

// Whether the window manager lists `atom` among what it supports.
bool Supported(xcb_ewmh_connection_t* ewmh, int screen, xcb_atom_t atom) {
    xcb_ewmh_get_atoms_reply_t supported;
    if (!xcb_ewmh_get_supported_reply(ewmh, xcb_ewmh_get_supported(ewmh, screen), &supported, nullptr)) return false;
    // Counted before the wipe, which frees the reply that the atoms point into.
    const bool found = std::count(supported.atoms, supported.atoms + supported.atoms_len, atom) > 0;
    xcb_ewmh_get_atoms_reply_wipe(&supported);
    return found;
}

}  // namespace

bool IsX11() {
    return Connection() != nullptr;
}

std::optional<QMargins> FrameExtents(const QWindow& window) {
    xcb_ewmh_connection_t* ewmh = Ewmh();
    // The handle is checked before winId(), which would otherwise create the native window as a
    // side effect.
    if (!ewmh || !window.handle()) return std::nullopt;
    xcb_ewmh_get_extents_reply_t e;
    if (!xcb_ewmh_get_frame_extents_reply(
            ewmh, xcb_ewmh_get_frame_extents(ewmh, static_cast<xcb_window_t>(window.winId())), &e, nullptr))
        return std::nullopt;
    // In the server's pixels.
    const qreal ratio = window.devicePixelRatio();
    // With a ratio of 2, a title bar of 37 native pixels gives 18.5, rounded to 19.
    const auto logical = [ratio](uint32_t native) { return qRound(native / ratio); };
    return QMargins(logical(e.left), logical(e.top), logical(e.right), logical(e.bottom));
}

bool RequestFrameExtents(const QWindow& window) {
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh || !window.handle()) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::optional<int> screen = ScreenOf(ewmh, id);
    // False tells the caller that no request went out and so no answer is to be expected.
    if (!screen || !Supported(ewmh, *screen, ewmh->_NET_REQUEST_FRAME_EXTENTS)) return false;
    xcb_ewmh_request_frame_extents(ewmh, *screen, id);
    // xcb only buffers the request; without the flush it could sit unsent while the caller waits
    // for the property to change.
    xcb_flush(ewmh->connection);
    return true;
}

FrameExtentsWatch::FrameExtentsWatch(const QWindow& window, std::function<void()> changed)
    : changed_(std::move(changed)) {
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh || !window.handle()) return;
    // Qt's windows take in their property changes already.
    window_ = static_cast<xcb_window_t>(window.winId());
    atom_ = ewmh->_NET_FRAME_EXTENTS;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameExtentsWatch::~FrameExtentsWatch() {
    // The filter was installed only if window_ was set, and the application object may be gone
    // before the watch is.
    if (window_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Returns false on every path, so Qt still handles the event, including the ones acted on here.
bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask drops the top bit, which marks events sent by another client: 156 (128 + 28)
    // becomes 28, a property notification.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    // Queued, so the callback runs from the event loop and not inside event filtering, where it
    // could make X round trips or destroy this watch. With context_ as the receiver, a call still
    // pending is dropped when context_ is destroyed.
    if (property->window == window_ && property->atom == atom_)
        QMetaObject::invokeMethod(&context_, [this] { changed_(); }, Qt::QueuedConnection);
    return false;
}

// Appends to the state list, so states already set on the window stay. Under EWMH a client writes
// this property itself only before the window is mapped.
void MarkModal(const QWindow& window) {
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh || !window.handle()) return;
    xcb_change_property(ewmh->connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                        ewmh->_NET_WM_STATE, XCB_ATOM_ATOM, 32, 1, &ewmh->_NET_WM_STATE_MODAL);
}

// Dark is written as a four-byte UTF-8 string without a terminator; otherwise the property is
// deleted, which leaves the window manager its default theme. The atom is interned on each call,
// at the cost of a round trip, and is created if the server lacks it.
void MarkDarkFrame(const QWindow& window, bool dark) {
    xcb_ewmh_connection_t* ewmh = Ewmh();
    if (!ewmh || !window.handle()) return;
    xcb_connection_t* c = ewmh->connection;
    static constexpr char name[] = "_GTK_THEME_VARIANT";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &std::free);
    if (!atom) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (dark)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom->atom, ewmh->UTF8_STRING, 8, 4, "dark");
    else
        xcb_delete_property(c, id, atom->atom);
}
