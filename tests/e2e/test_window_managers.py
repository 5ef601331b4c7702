"""The window as window managers and desktops show it: its tile under a
tiling compositor, its size with the frame under a floating window manager
and inside the frame KWin draws on Wayland, its icon in every size."""

import time

import pytest

import session
from sway import sway_view
from wayland_protocol import window_geometries



@pytest.mark.sway
def test_tiled_window_keeps_its_tile(clock):
    """Under a tiling compositor the window takes the tile it is given and
    keeps it: 2 s after it opens it is as large as its tile."""
    opened = time.monotonic()
    pid = clock.process.pid
    clock.dt.wait_for("the window's tile", lambda: sway_view(pid))
    time.sleep(max(0.0, opened + 2 - time.monotonic()))
    rect = sway_view(pid)["window_rect"]
    tile = (rect["width"], rect["height"])
    assert tile[0] > 286 and tile[1] > 163, f"sway gave the window no tile larger than its design: {tile}"
    assert clock.dt.size(clock.window) == tile, "the window's size 2 s after it opened"


def outer_size(clock):
    """The main window's size with the window manager's frame."""
    return clock.x.frame_rect(clock.xwindow)[2:]


@pytest.mark.openbox
@pytest.mark.needs(session.OPENBOX_TITLE_FONT)
def test_floating_window_keeps_its_designed_size(clock):
    """Under a window manager that frames windows and lets them float, the
    window's outer size, frame included, is the designed 286 x 163."""
    designed = (286, 163)
    end = time.monotonic() + 2
    while outer_size(clock) != designed and time.monotonic() < end:
        time.sleep(0.05)
    assert outer_size(clock) == designed, "the size with the frame"


# Regression: a frame that the compositor draws is never told to the
# client, which took the designed outer size for its own: 286 x 163 inside
# KWin's title bar, a strip blank under the button.
@pytest.mark.kwin_wayland
@pytest.mark.environment(WAYLAND_DEBUG="1")
def test_window_holds_just_its_controls_in_the_frame_kwin_draws(capfd, clock):
    """Under KWin on Wayland, which draws the window's frame itself, the
    window is from its first frame the size its controls need, 286 x 137,
    and every control lies inside it."""
    client = (286, 137)
    sizes = window_geometries(capfd.readouterr().err)
    assert sizes and set(sizes) == {client}, f"the window's sizes, first to last: {sizes}"
    assert clock.dt.size(clock.window) == client, "the window's size to AT-SPI"
    # On the desktop: Qt 6.4 gives window coordinates a size grown by the
    # window's place.
    desktop = clock.dt.pyatspi.DESKTOP_COORDS
    window = clock.window.queryComponent().getExtents(desktop)
    for control in [clock.edit1, clock.picker, clock.edit2, *clock.fields, clock.button]:
        e = control.queryComponent().getExtents(desktop)
        left, top = e.x - window.x, e.y - window.y
        assert left >= 0 and top >= 0 and left + e.width <= client[0] and top + e.height <= client[1], \
            f"{clock.dt.name(control)} at {(left, top, e.width, e.height)} is not inside the window"


# Regression: under Mutter 48, which draws its X11 frames from a process of
# its own, the client kept the designed outer size, 286 x 163 inside a 37 px
# title bar, a strip blank under the button.
@pytest.mark.gnome
def test_window_holds_just_its_controls_in_mutters_frame(clock):
    """Under GNOME, the window on X11 through Xwayland inside Mutter's frame
    is the size its controls need, 286 x 137."""
    client = (286, 137)
    assert clock.x.frame_extents(clock.xwindow)[2] > 0, "Mutter's title bar"
    end = time.monotonic() + 2
    while clock.dt.size(clock.window) != client and time.monotonic() < end:
        time.sleep(0.05)
    assert clock.dt.size(clock.window) == client, "the window's size to AT-SPI"


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)  # title bars to software centres


def test_window_icon_comes_in_every_size_desktops_show(clock):
    """The window carries its icon in every size desktops show, each one
    drawn (pixels that are not transparent), so that none is scaled up."""
    images = clock.x.icon_images(clock.xwindow)
    assert sorted((w, h) for w, h, _ in images) == [(s, s) for s in ICON_SIZES], "the icon's sizes"
    for width, _, pixels in images:
        assert any(p >> 24 for p in pixels), f"the {width}-pixel icon is blank"
