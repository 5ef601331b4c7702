"""Drives a program in the private session as a person or a screen reader
would: finds its windows and controls through AT-SPI, reads their texts
there, and presses buttons and sets texts either through AT-SPI too (on any
display server) or with keys and the mouse through the X server (xdotool);
closes windows on X with the window manager's request.

Every wait polls with short sleeps up to a deadline of a few seconds.
"""

import os
import re
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402
from Xlib import X, display as xdisplay, protocol  # noqa: E402

import xwindows  # noqa: E402
from session import AT_SPI_BUS_LAUNCHER, answers, spawn  # noqa: E402

POLL = 0.03


class Timeout(AssertionError):
    pass


def wait_for(what, probe, timeout=3.0):
    """Polls probe() until it returns something true; returns that value."""
    end = time.monotonic() + timeout
    while True:
        pump()
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Timeout(f"timed out after {timeout} s waiting for {what}")
        time.sleep(POLL)


def pump():
    # AT-SPI's caches follow the program's change events; they are only
    # taken in while the main context runs.
    ctx = GLib.MainContext.default()
    while ctx.pending():
        ctx.iteration(False)


def name_has_owner(name):
    """Whether a process has taken name on the session bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 1000, None)
    return reply.unpack()[0]


def accessibility_bus_answers():
    """Whether the bus the launcher gives out accepts connections: a
    launcher of at-spi2-core 2.56 gives its socket's path out before the bus
    listens there, and AT-SPI ends the process that finds no bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
                          Gio.DBusCallFlags.NONE, 1000, None)
    address = reply.unpack()[0]
    path = re.search(r"unix:path=([^,;]+)", address)
    return bool(address) and (path is None or answers(path.group(1)))


def start_accessibility_bus():
    launcher = spawn([AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def registry_answers():
        try:
            pyatspi.Registry.getDesktop(0).childCount
            return True
        except GLib.Error:
            return False
    # Asked earlier, the session bus would start a second launcher.
    wait_for("the accessibility bus", lambda: name_has_owner("org.a11y.Bus"), timeout=5.0)
    wait_for("the accessibility bus to listen", accessibility_bus_answers, timeout=5.0)
    wait_for("the accessibility registry", registry_answers, timeout=5.0)
    return launcher


def program_environment(platform="xcb"):
    """The program's environment on Qt's platform `platform` (xcb, wayland),
    or, with None, on the one it chooses itself."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    if platform:
        env["QT_QPA_PLATFORM"] = platform
    # The clock follows the user's time locale: the neutral one gives the
    # Korean reference texts the tests expect.
    for name in ("LC_ALL", "LC_TIME", "LANGUAGE"):
        env.pop(name, None)
    env["LANG"] = "C.UTF-8"
    return env


# --- AT-SPI -----------------------------------------------------------------

def _safe(fn, default=None):
    try:
        return fn()
    except (GLib.Error, RuntimeError, LookupError):
        return default


def children(acc):
    acc.clearCache()
    return [c for c in (_safe(lambda i=i: acc.getChildAtIndex(i)) for i in range(_safe(lambda: acc.childCount, 0)))
            if c is not None]


def name(acc):
    acc.clearCache()
    return _safe(lambda: acc.name, "")


def role(acc):
    return _safe(lambda: acc.getRole())


def showing(acc):
    acc.clearCache()
    return _safe(lambda: acc.getState().contains(pyatspi.STATE_SHOWING), False)


def text(acc):
    """The text as AT-SPI reports it (a masked edit's blanks left out)."""
    return _safe(lambda: acc.queryText().getText(0, -1), None)


def listen(event_type, callback):
    """Calls callback(event) for each AT-SPI event of event_type (such as
    "object:property-change:accessible-description") while wait_for or
    pump runs; returns the function that stops it."""
    pyatspi.Registry.registerEventListener(callback, event_type)
    return lambda: pyatspi.Registry.deregisterEventListener(callback, event_type)


def applications_of(pid):
    """The accessible applications the registry lists for process pid."""
    return [app for app in children(pyatspi.Registry.getDesktop(0))
            if _safe(lambda app=app: app.get_process_id()) == pid]


def find_application(pid):
    """The one accessible application of process pid, once it shows a
    window; fails when the process has registered more than one (a toolkit
    of its platform theme beside Qt's)."""
    # A loaded machine takes seconds to start Qt, register and show the window.
    apps = wait_for(f"the accessible application of process {pid} with a window",
                    lambda: (found := applications_of(pid)) and any(children(a) for a in found) and found,
                    timeout=20.0)
    assert len(apps) == 1, f"process {pid} has {len(apps)} accessible applications: " \
                           f"{[(name(a), _safe(lambda a=a: a.get_toolkit_name())) for a in apps]}"
    return apps[0]


def descendants(acc, depth=8):
    out, level = [], [acc]
    for _ in range(depth):
        level = [c for a in level for c in children(a)]
        out.extend(level)
    return out


def find_named(root, wanted, roles=None):
    """The descendants of root called wanted (and of one of roles, if given)."""
    return [a for a in descendants(root)
            if name(a) == wanted and (roles is None or role(a) in roles)]


def top_level_windows(app):
    return [w for w in children(app) if showing(w)]


def window_named(app, title, timeout=5.0):
    return wait_for(f"window {title!r}",
                    lambda: next((w for w in top_level_windows(app) if name(w) == title), None),
                    timeout)


def centre(acc):
    ext = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return ext.x + ext.width // 2, ext.y + ext.height // 2


def size(acc):
    """Width and height, in Qt's logical pixels."""
    ext = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return ext.width, ext.height


def has_state(acc, state):
    acc.clearCache()
    return _safe(lambda: acc.getState().contains(state), False)


def focused(acc):
    return has_state(acc, pyatspi.STATE_FOCUSED)


def description(acc):
    acc.clearCache()
    return _safe(lambda: acc.description, "")


def press(acc):
    """The accessible action a screen reader's user takes to press a button."""
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise AssertionError(f"{name(acc)!r} has no Press action, only {names}")
    action.doAction(names.index("Press"))


def set_text(acc, value):
    """Replaces the text of an editable control through AT-SPI."""
    if not acc.queryEditableText().setTextContents(value):
        raise AssertionError(f"{name(acc)!r} refused the text {value!r}")


def press_ok(box, ok="OK"):
    """Clicks the message box's button, which Qt calls ok in the user's
    language."""
    buttons = find_named(box, ok, roles=(pyatspi.ROLE_PUSH_BUTTON,))
    if not buttons:
        raise AssertionError(f"the message box has no {ok!r} button")
    click(buttons[0])


# --- X ----------------------------------------------------------------------

def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=5)


def click(acc):
    x, y = centre(acc)
    # No --sync: it would wait for ever when the pointer is there already.
    # The server takes the motion and the press in order anyway.
    xdotool("mousemove", str(x), str(y), "click", "1")


def focus(window_id, control):
    """Gives the keyboard focus to control in its window."""
    xdotool("windowfocus", "--sync", str(window_id))
    control.queryComponent().grabFocus()
    wait_for(f"the keyboard focus on {name(control)!r}", lambda: focused(control))


def open_context_menu(control):
    """Opens control's context menu with a right click, as a person would,
    and returns the menu. Qt lists no popup among the application's
    windows: it is found as it shows."""
    shown = []
    stop = listen("object:state-changed:showing",
                  lambda e: shown.append(e.source) if e.detail1 and role(e.source) == pyatspi.ROLE_POPUP_MENU else None)
    try:
        x, y = centre(control)
        xdotool("mousemove", str(x), str(y), "click", "3")
        return wait_for(f"the context menu of {name(control)!r}", lambda: shown and shown[-1])
    finally:
        stop()


def minimise(window_id):
    """As the window's minimise button does: the window asks the window
    manager to make it iconic."""
    xdotool("windowminimize", str(window_id))


def activate(window_id):
    """As a taskbar entry does: asks the window manager to restore and
    activate the window (_NET_ACTIVE_WINDOW)."""
    xdotool("windowactivate", str(window_id))


def press_keys(window_id, control, keys):
    """Focuses control in its window and presses keys (X keysym names:
    "Home", "Right", "3") one after the other."""
    focus(window_id, control)
    xdotool("key", "--clearmodifiers", "--delay", "30", *keys)


def type_into(window_id, field, keys):
    """Focuses field in its window, selects what it holds and types keys."""
    focus(window_id, field)
    xdotool("key", "--clearmodifiers", "ctrl+a")
    xdotool("type", "--delay", "30", keys)


class XClient:
    """The runner's connection to the display's X server (DISPLAY): the
    program's windows as the window manager sees and handles them."""

    def __init__(self):
        self.d = xdisplay.Display()
        self.windows = xwindows.Windows(self.d)
        self.WM_PROTOCOLS = self.d.intern_atom("WM_PROTOCOLS")
        self.WM_DELETE_WINDOW = self.d.intern_atom("WM_DELETE_WINDOW")

    def window(self, pid, title, timeout=5.0):
        """The mapped top-level window of process pid titled title."""
        return wait_for(f"the X window {title!r}",
                        lambda: next(iter(self.windows.titled(pid, title)), None), timeout)

    def frame_extents(self, w):
        """The window manager's frame around w: left, right, top, bottom."""
        prop = w.get_full_property(self.d.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
        return tuple(prop.value) if prop else (0, 0, 0, 0)

    def position(self, w):
        """Where w's top-left corner is on the screen."""
        origin = w.translate_coords(self.d.screen().root, 0, 0)
        return -origin.x, -origin.y

    def frame_rect(self, w):
        """w's rectangle on the screen with the window manager's frame:
        left, top, width, height."""
        left, right, top, bottom = self.frame_extents(w)
        x, y = self.position(w)
        geometry = w.get_geometry()
        return x - left, y - top, geometry.width + left + right, geometry.height + top + bottom

    def states(self, w):
        """The names of w's _NET_WM_STATE atoms."""
        prop = w.get_full_property(self.d.intern_atom("_NET_WM_STATE"), X.AnyPropertyType)
        return {self.d.get_atom_name(a) for a in prop.value} if prop else set()

    def theme_variant(self, w):
        """The variant of its theme w asks the window manager to frame it in
        (_GTK_THEME_VARIANT), or None."""
        prop = w.get_full_property(self.d.intern_atom("_GTK_THEME_VARIANT"), X.AnyPropertyType)
        return prop.value.decode() if prop else None

    def colours(self, w, rect):
        """How often each colour (r, g, b) shows in rect (left, top, width,
        height, in w's pixels): what a screenshot of that part of w shows."""
        left, top, width, height = rect
        image = w.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data if isinstance(image.data, bytes) else image.data.encode("latin-1")
        counts = {}
        for at in range(0, width * height * 4, 4):  # B, G, R, unused: a 24- or 32-bit visual
            colour = (data[at + 2], data[at + 1], data[at])
            counts[colour] = counts.get(colour, 0) + 1
        return counts

    def transient_for(self, w):
        """The id of the window w is transient for, or None."""
        prop = w.get_full_property(self.d.intern_atom("WM_TRANSIENT_FOR"), X.AnyPropertyType)
        return prop.value[0] if prop else None

    def icon_images(self, w):
        """The images of w's _NET_WM_ICON, each (width, height, ARGB pixels)."""
        prop = w.get_full_property(self.d.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        data, images, at = (prop.value if prop else []), [], 0
        while at + 2 <= len(data):
            width, height = data[at], data[at + 1]
            images.append((width, height, data[at + 2:at + 2 + width * height]))
            at += 2 + width * height
        return images

    def request_close(self, w):
        """Asks the window manager to close w, as a taskbar's Close does
        (_NET_CLOSE_WINDOW); it then sends w its close request."""
        root = self.d.screen().root
        event = protocol.event.ClientMessage(
            window=w, client_type=self.d.intern_atom("_NET_CLOSE_WINDOW"),
            data=(32, [X.CurrentTime, 2, 0, 0, 0]))  # 2: from a pager, as a user's own request
        root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.flush()

    def close(self, w):
        """What a window manager sends for the close box or Alt+F4."""
        event = protocol.event.ClientMessage(
            window=w, client_type=self.WM_PROTOCOLS,
            data=(32, [self.WM_DELETE_WINDOW, X.CurrentTime, 0, 0, 0]))
        w.send_event(event, event_mask=X.NoEventMask)
        self.d.flush()
