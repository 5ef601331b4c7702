"""The desktop's dark style, as its settings portal tells it: under GNOME
(Mutter, the window on X11 through Xwayland) the window is dark at start
where the desktop prefers dark and light where it has no preference, and
follows the setting as it changes while the clock runs, every text readable,
its frame in the dark variant of Mutter's theme while it is dark; without a
portal it is light and says nothing. Read from the screen."""

import os
import time

import pytest

from contrast import READABLE, contrast, luminance
from words import CLOCK


def surface_and_text(clock, control):
    """The colour of control's surface, the one most of it shows inside its
    border, and of its text, the one farthest from that, on the screen."""
    # On the desktop: Qt 6.4 gives window coordinates a size grown by the
    # window's place.
    extents = control.queryComponent().getExtents(clock.dt.pyatspi.DESKTOP_COORDS)
    x, y = clock.x.position(clock.xwindow)
    inside = (extents.x - x + 2, extents.y - y + 2, extents.width - 4, extents.height - 4)
    counts = clock.x.colours(clock.xwindow, inside)
    surface = max(counts, key=counts.get)
    return surface, max(counts, key=lambda c: contrast(c, surface))


def style(clock):
    """What the screen shows of the window's face (behind the label of
    현재시간) and of Edit1: (what, surface, text) each."""
    label = clock.dt.find_named(clock.window, CLOCK, roles=(clock.dt.pyatspi.ROLE_LABEL,))[0]
    return [(what, *surface_and_text(clock, control)) for what, control in
            (("the window's face", label), ("Edit1", clock.edit1))]


def is_dark(shown):
    return all(luminance(surface) < luminance(text) for _, surface, text in shown)


def is_light(shown):
    return all(luminance(surface) > luminance(text) for _, surface, text in shown)


def expect_style(clock, dark, case):
    """The window shows the style, soon, each text readable on its surface,
    and its frame is asked for in the matching variant."""
    wanted = "dark" if dark else "light"
    shown = clock.dt.wait_for(f"{case}: the window {wanted}",
                              lambda: (s := style(clock)) and (is_dark(s) if dark else is_light(s)) and s)
    for what, surface, text in shown:
        assert contrast(surface, text) >= READABLE, \
            f"{case}: {what}'s text {text} on {surface}: {contrast(surface, text):.2f} : 1"
    assert clock.x.theme_variant(clock.xwindow) == ("dark" if dark else None), f"{case}: the frame's variant"


@pytest.mark.gnome
@pytest.mark.portal("prefer-dark")
def test_dark_desktop_gives_a_dark_window_until_it_turns_light(clock, desktop_portal):
    expect_style(clock, True, "the desktop dark at start")
    desktop_portal.set_scheme("default")
    expect_style(clock, False, "the desktop set to no preference while running")


@pytest.mark.gnome
@pytest.mark.portal("default")
def test_desktop_without_preference_gives_a_light_window_until_it_turns_dark(clock, desktop_portal):
    """The control row: no preference is the light style of old."""
    expect_style(clock, False, "no preference at start")
    desktop_portal.set_scheme("prefer-dark")
    expect_style(clock, True, "the desktop set to dark while running")


@pytest.mark.gnome
def test_without_a_portal_the_window_is_light_and_says_nothing(capfd, clock):
    """No portal on the bus: the window is light, and nothing is printed of
    the question that found no answer."""
    expect_style(clock, False, "no portal")
    time.sleep(0.5)  # past the bus's answer that no portal is there
    # The stderr the program shares with this process, less what this
    # process's own AT-SPI library says of it (GLib's "(process:PID)").
    own = f"(process:{os.getpid()})"
    said = [line for line in capfd.readouterr().err.splitlines() if line and not line.startswith(own)]
    assert said == [], "the program's stderr"
