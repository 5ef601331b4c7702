"""The clipboard another program owns: a click or a context menu in a field
never waits on that program, so one that hangs holding CLIPBOARD and
PRIMARY stops nothing; a paste still reads it, and a mass of pasted text
is not kept for undoing."""

import os
import subprocess
import time

import pytest

from checks import LAG
from words import clock_texts_between, seconds_of_day

OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_owner.py")


@pytest.fixture
def take_clipboard(display_server):
    """Starts another X client that takes CLIPBOARD and PRIMARY: hung, or
    live with a text; returns once it holds both. The last one started
    owns them."""
    import session
    from clipboard_owner import CLIPBOARD_OWNER_READY

    def take(*mode):
        owner = session.spawn(["/usr/bin/python3", OWNER, *mode], stdout=subprocess.PIPE, text=True)
        assert owner.stdout.readline().strip() == CLIPBOARD_OWNER_READY, "the clipboard's owner did not start"
        return owner
    return take


def follow_the_clock(clock, seconds):
    """Watches Edit1 for that many seconds: each reading within LAG of
    the time, each new second in turn."""
    dt, seen = clock.dt, []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        dt.pump()
        before = time.time()
        shown = clock.clock()
        after = time.time()
        assert shown in clock_texts_between(before - LAG, after), f"Edit1 shows {shown!r}"
        if not seen or seen[-1] != shown:
            seen.append(shown)
        time.sleep(0.05)
    steps = [(seconds_of_day(b) - seconds_of_day(a)) % 86_400 for a, b in zip(seen, seen[1:])]
    assert len(seen) >= 3 and all(step == 1 for step in steps), f"Edit1 stood still or skipped: {seen}"


def click_and_open_a_menu(clock):
    """A click in the hours field, then its context menu opened and
    closed, each followed by Edit1 ticking on."""
    dt, hours = clock.dt, clock.fields[0]
    dt.click(hours)
    follow_the_clock(clock, 2.6)
    menu = dt.open_context_menu(hours)
    dt.xdotool("key", "Escape")
    dt.wait_for("the context menu to close", lambda: not dt.showing(menu))
    follow_the_clock(clock, 2.6)


# Regression: every click and context menu in a field read both selections
# to reckon what a paste might cost; a hung owner held the window still for
# half a minute after one click.
def test_a_hung_clipboard_stops_no_click_or_menu(clock, take_clipboard):
    take_clipboard("hung")
    click_and_open_a_menu(clock)


def test_with_no_clipboard_a_click_or_menu_stops_nothing(clock):
    """The control of the one above: the same, with no owner at all."""
    click_and_open_a_menu(clock)


def test_a_paste_reads_the_clipboard_and_a_mass_of_it_is_not_undone(clock, take_clipboard):
    """Ctrl+V pastes what a live owner holds: a short text is undone by
    Ctrl+Z; 100'000 characters (the hours field keeps 32'767) are not kept
    for undoing."""
    dt, hours = clock.dt, clock.fields[0]

    def paste_then_undo(text, kept):
        owner = take_clipboard("live", text)
        clock.press_keys(hours, ["ctrl+a", "ctrl+v"])
        dt.wait_for(f"the paste of {len(text)} characters", lambda: dt.text(hours) == kept)
        clock.press_keys(hours, ["ctrl+z"])
        time.sleep(0.5)
        owner.kill()
        owner.wait()
        return dt.text(hours)

    assert paste_then_undo("12", "12") == "00", "a short paste, undone"
    many = "7" * 100_000
    assert paste_then_undo(many, many[:32_767]) == many[:32_767], "a mass pasted, undone"
