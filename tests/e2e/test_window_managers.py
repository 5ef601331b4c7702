"""The window as window managers and desktops show it: its tile under a
tiling compositor, its size with the frame under a floating window manager,
its icon in every size."""

import time

import pytest

import session
from sway import sway_view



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


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)  # title bars to software centres


def test_window_icon_comes_in_every_size_desktops_show(clock):
    """The window carries its icon in every size desktops show, each one
    drawn (pixels that are not transparent), so that none is scaled up."""
    images = clock.x.icon_images(clock.xwindow)
    assert sorted((w, h) for w, h, _ in images) == [(s, s) for s in ICON_SIZES], "the icon's sizes"
    for width, _, pixels in images:
        assert any(p >> 24 for p in pixels), f"the {width}-pixel icon is blank"
