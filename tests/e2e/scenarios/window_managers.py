"""The window as window managers and desktops show it: its tile under a
tiling compositor, its size with the frame under a floating window manager,
its icon in every size."""

import json
import subprocess
import time

import session
from checks import expect_equal
from registry import scenario


def swaymsg(*command):
    """Runs a command of sway's; returns what it printed."""
    return subprocess.run(["swaymsg", *command], capture_output=True, text=True, check=True, timeout=5).stdout


def sway_view(pid):
    """The view of process pid in sway's tree, or None."""
    tree = json.loads(swaymsg("-t", "get_tree"))
    todo = [tree]
    while todo:
        node = todo.pop()
        if node.get("pid") == pid:
            return node
        todo += node.get("nodes", []) + node.get("floating_nodes", [])
    return None


@scenario(display=session.SWAY)
def tiled_window_keeps_its_tile(clock):
    """Under a tiling compositor the window takes the tile it is given and
    keeps it: 2 s after it opens it is as large as its tile."""
    opened = time.monotonic()
    pid = clock.process.pid
    clock.dt.wait_for("the window's tile", lambda: sway_view(pid))
    time.sleep(max(0.0, opened + 2 - time.monotonic()))
    rect = sway_view(pid)["window_rect"]
    tile = (rect["width"], rect["height"])
    assert tile[0] > 286 and tile[1] > 163, f"sway gave the window no tile larger than its design: {tile}"
    expect_equal("the window's size 2 s after it opened", clock.dt.size(clock.window), tile)


def outer_size(clock):
    """The main window's size with the window manager's frame."""
    return clock.x.frame_rect(clock.xwindow)[2:]


@scenario(display=session.OPENBOX, needs=[session.OPENBOX_TITLE_FONT])
def floating_window_keeps_its_designed_size(clock):
    """Under a window manager that frames windows and lets them float, the
    window's outer size, frame included, is the designed 286 x 163."""
    designed = (286, 163)
    end = time.monotonic() + 2
    while outer_size(clock) != designed and time.monotonic() < end:
        time.sleep(0.05)
    expect_equal("the size with the frame", outer_size(clock), designed)


ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)  # title bars to software centres


@scenario
def window_icon_comes_in_every_size_desktops_show(clock):
    """The window carries its icon in every size desktops show, each one
    drawn (pixels that are not transparent), so that none is scaled up."""
    images = clock.x.icon_images(clock.xwindow)
    expect_equal("the icon's sizes", sorted((w, h) for w, h, _ in images), [(s, s) for s in ICON_SIZES])
    for width, _, pixels in images:
        assert any(p >> 24 for p in pixels), f"the {width}-pixel icon is blank"
