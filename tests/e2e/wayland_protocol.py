"""A Wayland client's protocol as WAYLAND_DEBUG=1 makes libwayland print it
on the client's stderr: what the client asked of the compositor. Up to
libwayland 1.22 an object reads "xdg_surface@7"; from 1.23 "xdg_surface#7",
the line led by its queue's name ("{Default Queue}")."""

import re


def window_geometries(wayland_debug):
    """The sizes the first toplevel surface a client made asked for, in
    order, from its protocol as WAYLAND_DEBUG=1 prints it."""
    first = re.search(r"get_xdg_surface\(new id xdg_surface[@#](\d+)", wayland_debug)
    assert first, "no xdg_surface in the protocol"
    return [(int(w), int(h)) for w, h in
            re.findall(rf"xdg_surface[@#]{first.group(1)}\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)",
                       wayland_debug)]
