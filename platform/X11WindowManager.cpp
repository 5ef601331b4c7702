/*
 * Talks to the X server over Qt's own xcb connection to learn how wide a frame the window manager
 * puts around a window, and to mark a window as modal. A caller can read the extents, ask for them
 * ahead of time, and be told through the watch when the property holding them changes. Without an
 * X11 connection or a native window, the functions return an empty result or do nothing. Each
 * lookup that needs a reply blocks for a round trip to the server.
 */
#include "X11WindowManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The connection to the X server Qt holds, or null on another window system.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// xcb hands out replies allocated with malloc, so they must go to free, not delete.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// The 0 makes the server create an unknown atom, so XCB_ATOM_NONE comes back only when the request
// fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto reply =
        Owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    const auto reply = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether the window manager lists `atom` among what it supports.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
    const auto reply = Owned(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    // A property that is not set comes back with format 0, so a root without the list counts as no
    // support.
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto* end = atoms + xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, end, atom) != end;
}

}  // namespace

bool IsX11() {
    return Connection() != nullptr;
}

std::optional<QMargins> FrameExtents(const QWindow& window) {
    xcb_connection_t* c = Connection();
    // The handle is checked first because winId() would create the native window as a side effect.
    if (!c || !window.handle()) return std::nullopt;
    const auto reply = Owned(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(window.winId()), Atom(c, "_NET_FRAME_EXTENTS"),
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return std::nullopt;
    // Left, right, top, bottom, in the server's pixels.
    const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // Extents 2, 2, 50, 2 at ratio 2 become left 1, top 25, right 1, bottom 1: QMargins takes top
    // before right, hence e[2] before e[1].
    const qreal ratio = window.devicePixelRatio();
    const auto logical = [ratio](uint32_t native) { return qRound(native / ratio); };
    return QMargins(logical(e[0]), logical(e[2]), logical(e[1]), logical(e[3]));
}

// True means only that the request went out; the answer arrives later as a change of
// _NET_FRAME_EXTENTS.
bool RequestFrameExtents(const QWindow& window) {
    xcb_connection_t* c = Connection();
    if (!c || !window.handle()) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = RootOf(c, id);
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (root == XCB_WINDOW_NONE || !Supported(c, root, request)) return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // xcb buffers requests, so without the flush this one could wait unsent.
    xcb_flush(c);
    return true;
}

FrameExtentsWatch::FrameExtentsWatch(const QWindow& window, std::function<void()> changed)
    : changed_(std::move(changed)) {
    xcb_connection_t* c = Connection();
    if (!c || !window.handle()) return;
    // Qt's windows take in their property changes already.
    window_ = static_cast<xcb_window_t>(window.winId());
    atom_ = Atom(c, "_NET_FRAME_EXTENTS");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameExtentsWatch::~FrameExtentsWatch() {
    if (window_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    // The handler is queued to run from the event loop, outside event filtering, and is dropped if
    // context_ is destroyed first.
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window == window_ && property->atom == atom_)
        QMetaObject::invokeMethod(&context_, [this] { changed_(); }, Qt::QueuedConnection);
    // Qt must still handle the event itself.
    return false;
}

void MarkModal(const QWindow& window) {
    xcb_connection_t* c = Connection();
    if (!c || !window.handle()) return;
    const xcb_atom_t modal = Atom(c, "_NET_WM_STATE_MODAL");
    // Appending keeps the states already in the property.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()), Atom(c, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 1, &modal);
}
