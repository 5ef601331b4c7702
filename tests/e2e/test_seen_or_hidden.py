"""Every text right at every second, read over AT-SPI as a screen reader
would: with the window shown, minimised or on a workspace not shown, a
duration pressed while nobody sees it, and the process stopped a while and
continued."""

import os
import signal
import time

import pytest

from checks import LAG, remaining_between
from sway import sway_view, swaymsg
from words import START, STOP, clock_text, clock_texts_between, seconds_of_day

TICK = 0.01  # the window's ticks lie on the wall clock's 10 ms grid
DURATION = 7  # seconds: the press, a stop of 3 s and the end all fit in it


def press_half_way_through_a_second(clock):
    """Presses the button over AT-SPI half way through a second, so that the
    fields move on half a second away from Edit1. The click comes between
    the last reading of the old caption and the first of the new one, and
    takes the time of the grid's point before it: returns the earliest and
    latest end, DURATION after it."""
    time.sleep((1.5 - time.time() % 1) % 1)
    earliest = time.time()
    clock.dt.press(clock.button)
    while True:
        before = time.time()
        caption = clock.caption()
        after = time.time()
        if caption == STOP:
            return earliest - TICK + DURATION, after + DURATION
        assert caption == START, "caption before the click"
        assert after - earliest < 3, f"the caption still reads {START!r} 3 s after the press"
        earliest = before


def reading(clock, end):
    """Reads Edit1 and the fields once over AT-SPI. Returns when the reading
    began, and what is wrong with it, or None: Edit1 shows the time of now
    and the fields the time left to an end from end[0] to end[1], never
    ahead and at most LAG behind; and what each showed."""
    before = time.time()
    shown, fields = clock.clock(), clock.field_texts()
    after = time.time()
    texts = clock_texts_between(before - LAG, after)
    # The last thousandth of a second may round either way.
    wanted = remaining_between(end[0] - after - 0.002, end[1] - before + LAG + 0.002)
    wrong = []
    if shown not in texts:
        wrong.append(f"Edit1 shows {shown!r}, expected {' or '.join(sorted(texts))}")
    if fields not in wanted:
        wrong.append(f"the fields show {fields}, expected {' or '.join(map(str, sorted(wanted)))}")
    at = f"at {clock_text(after)}.{int(after % 1 * 1000):03}, {end[1] - after:+.2f} s before the end: "
    return before, (at + "; ".join(wrong) if wrong else None), shown, fields


def watch(clock, end, seconds, where):
    """Reads Edit1 and the fields for that many seconds: every reading is
    right, and each moves on a second at a time, none skipped."""
    seen = {"Edit1": [], "the fields": []}
    until = time.time() + seconds
    while True:
        began, wrong, *shown = reading(clock, end)
        assert not wrong, f"{where}, {wrong}"
        for texts, value in zip(seen.values(), shown):
            if not texts or texts[-1] != value:
                texts.append(value)
        if began > until:
            break
        clock.dt.pump()
        time.sleep(0.05)
    # A change each whole second of the readings, the last of which may be
    # read LAG late.
    clocks = [seconds_of_day(t) for t in seen["Edit1"]]
    assert len(clocks) >= int(seconds) and all((b - a) % 86400 == 1 for a, b in zip(clocks, clocks[1:])), \
        f"{where}, Edit1 showed {seen['Edit1']} in {seconds} s: not a second each"
    # 00 00 00 stands for two seconds, from one before the end to one after:
    # the steps go 1, 0, 1.
    left = [int(h) * 3600 + int(m) * 60 + int(s) for h, m, s in seen["the fields"]]
    assert len(left) >= int(seconds) and all(abs(b - a) == 1 for a, b in zip(left, left[1:])), \
        f"{where}, the fields showed {seen['the fields']} in {seconds} s: not a second each"


def stopped_and_continued(clock, end, where):
    """Stops the program for 3 s (SIGSTOP) and continues it: within LAG of
    the continue Edit1 and the fields are right again."""
    pid = clock.process.pid
    os.kill(pid, signal.SIGSTOP)
    time.sleep(3)
    os.kill(pid, signal.SIGCONT)
    continued = time.time()
    while True:
        began, wrong, *_ = reading(clock, end)
        if not wrong:
            return
        assert began < continued + LAG, f"{where}, still wrong {began - continued:.2f} s after the continue, {wrong}"


def every_text_right(clock, hide=None, show=None, hidden=None):
    """A duration typed into the seconds field is pressed over AT-SPI once
    the window is hidden (with hide, which waits till it is): it ends that
    much after the press, to the tick. Till then and on past the end
    Edit1 and the fields are right at every reading and move on a second at
    a time; a stop of 3 s and a continue leave them right at once. Shown
    again (show), the window is right at once, and goes on so."""
    clock.type_field(2, f"{DURATION:02}")
    where = "hidden" if hide else "shown"
    if hide:
        hide()
    end = press_half_way_through_a_second(clock)
    watch(clock, end, 4.2, where)
    stopped_and_continued(clock, end, where)  # through the end
    watch(clock, end, 1.2, f"{where}, continued")
    if not show:
        return
    assert hidden(), "the window came back while it was read"
    show()
    began, wrong, *_ = reading(clock, end)
    assert not wrong, f"shown again, {wrong}"
    assert clock.caption() == STOP, "caption"
    ends = clock_texts_between(*end)
    assert clock.dt.text(clock.picker) in ends, f"종료시간 shows {clock.dt.text(clock.picker)!r}, not the end"
    watch(clock, end, 2.2, "shown again")


def iconic(clock):
    """Whether the window manager holds the window minimised, and it is
    unmapped."""
    import xwindows  # Xlib: for playing only, which collecting does without
    return (clock.x.windows.wm_state(clock.xwindow) == xwindows.ICONIC_STATE
            and clock.xwindow.get_attributes().map_state == clock.dt.X.IsUnmapped)


@pytest.mark.openbox
def test_minimised_window_keeps_every_text_right(clock):
    """Minimised by the window manager, then restored: every text is right
    each second, a duration pressed over AT-SPI while minimised included."""
    dt = clock.dt

    def minimise():
        dt.minimise(clock.xwindow.id)
        dt.wait_for("the window minimised", lambda: iconic(clock))

    def restore():
        dt.activate(clock.xwindow.id)
        dt.wait_for("the window restored", lambda: not iconic(clock) and
                    clock.xwindow.get_attributes().map_state == dt.X.IsViewable)
    every_text_right(clock, minimise, restore, lambda: iconic(clock))


@pytest.mark.sway
def test_view_on_a_workspace_not_shown_keeps_every_text_right(clock):
    """Under sway, its workspace left for another and then shown again:
    every text is right each second, a duration pressed over AT-SPI while
    not shown included."""
    dt, pid = clock.dt, clock.process.pid
    dt.wait_for("the window's view", lambda: sway_view(pid))

    def on_workspace(name, visible):
        swaymsg("workspace", name)
        dt.wait_for(f"workspace {name}, the view {'' if visible else 'not '}shown",
                    lambda: sway_view(pid)["visible"] == visible)
    every_text_right(clock, lambda: on_workspace("2", False), lambda: on_workspace("1", True),
                     lambda: not sway_view(pid)["visible"])


@pytest.mark.wayland
def test_shown_window_keeps_every_text_right(clock):
    """Under Weston, which cannot minimise a window from outside, the window
    shown: every text is right each second."""
    every_text_right(clock)
