"""A program's top-level windows on an X server, known by the process that
made them. The end-to-end tests, the soak run and the benchmark all find the
clock's window this way.

The owner of a window comes from the server (X-Resource), not from
_NET_WM_PID, which a client sets on itself, and may set late or not at all.
"""

from Xlib import X
from Xlib.ext import res

NORMAL_STATE, ICONIC_STATE = 1, 3  # ICCCM's WM_STATE


class Windows:
    """The top-level windows of one X display connection (Xlib's Display)."""

    def __init__(self, display):
        if not display.has_extension("X-Resource"):
            raise RuntimeError("the X server lacks the X-Resource extension")
        self.display = display
        self.root = display.screen().root
        self._net_wm_name = display.intern_atom("_NET_WM_NAME")
        self._utf8_string = display.intern_atom("UTF8_STRING")
        self._wm_state = display.intern_atom("WM_STATE")

    def pid(self, window):
        """The process id of the client that made window; None when the
        server does not know it (a client on another machine)."""
        reply = self.display.res_query_client_ids(
            [{"client": window.id, "mask": res.LocalClientPIDMask}])
        for entry in reply.ids:
            if entry.spec.mask == res.LocalClientPIDMask and entry.value:
                return entry.value[0]
        return None

    def shared_memory_segments(self, window):
        """How many MIT-SHM segments the client that made window has
        attached: X-Resource counts them as resources of type ShmSeg."""
        shm_seg = self.display.intern_atom("ShmSeg")
        reply = self.display.res_query_client_resources(window.id)
        return sum(t.count for t in reply.types if t.resource_type == shm_seg)

    def wm_state(self, window):
        """The state a window manager gives the client window: NORMAL_STATE,
        ICONIC_STATE (minimised), or None while none manages it."""
        prop = window.get_full_property(self._wm_state, self._wm_state)
        return prop.value[0] if prop is not None else None

    def title(self, window):
        """The title a window manager would show: _NET_WM_NAME, else WM_NAME."""
        prop = window.get_full_property(self._net_wm_name, self._utf8_string)
        if prop is not None:
            return prop.value.decode("utf-8", "replace")
        name = window.get_wm_name()
        return name if isinstance(name, str) else (name or b"").decode("latin-1")

    def of_process(self, pid):
        """The mapped top-level windows of process pid, bottom to top; under
        a window manager that frames them, the client windows inside the
        frames, however deep (openbox puts a client in its frame, KWin in a
        wrapper inside its frame)."""
        found = []

        def search(parent):
            try:
                children = parent.query_tree().children
            except Exception:  # it went away while we looked
                return
            for w in children:
                try:
                    if w.get_attributes().map_state != X.IsViewable:
                        continue
                    mine = self.pid(w) == pid
                except Exception:
                    continue
                if mine:
                    found.append(w)
                else:
                    search(w)
        search(self.root)
        return found

    def titled(self, pid, title):
        """The mapped top-level windows of process pid titled title."""
        found = []
        for w in self.of_process(pid):
            try:
                if self.title(w) == title:
                    found.append(w)
            except Exception:
                continue
        return found
