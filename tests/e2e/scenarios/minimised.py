"""The window nobody sees: minimised, every text is still right."""

import time

import session
from checks import LAG, expect_equal, remaining_between
from registry import scenario
from words import STOP, clock_text, clock_texts_between


def iconic(clock):
    """Whether the window manager holds the window minimised, and it is
    unmapped."""
    import xwindows  # Xlib: for playing only, which listing does without
    return (clock.x.windows.wm_state(clock.xwindow) == xwindows.ICONIC_STATE
            and clock.xwindow.get_attributes().map_state == clock.dt.X.IsUnmapped)


def expect_texts_right(clock, end_earliest, end_latest, seen):
    """Reads Edit1 and the fields once over AT-SPI: Edit1 shows the time of
    now and the fields the time left to an end from end_earliest to
    end_latest, each within LAG. Adds what each showed to seen (runs of
    the same once) and returns the reading's time."""
    dt = clock.dt
    before = time.time()
    shown, fields = clock.clock(), clock.field_texts()
    after = time.time()
    texts = clock_texts_between(before - LAG, after)
    assert shown in texts, f"Edit1 shows {shown!r} at {clock_text(after)!r}"
    wanted = remaining_between(end_earliest - after - 0.002, end_latest - before + LAG + 0.002)
    assert fields in wanted, f"fields {fields} {end_latest - after:+.2f} s before the end; " \
                             f"expected {' or '.join(map(str, sorted(wanted)))}"
    for kind, value in (("clock", shown), ("fields", fields)):
        if not seen[kind] or seen[kind][-1] != value:
            seen[kind].append(value)
    dt.pump()
    return after


def seconds_of(text):
    """The seconds since midnight of a clock text 오전/오후 h:mm:ss."""
    designator, hms = text.split()
    h, m, s = (int(x) for x in hms.split(":"))
    return (h % 12 + (12 if designator == "오후" else 0)) * 3600 + m * 60 + s


@scenario(display=session.OPENBOX)
def minimised_window_keeps_every_text_right(clock):
    """Minimised by the window manager, Edit1 and the remaining-time fields
    read over AT-SPI move on every second, none skipped, each right;
    restored, every text is right at once."""
    dt = clock.dt
    clock.type_field(2, "06")
    # Pressed half way through a second, so that the fields move on half a
    # second away from Edit1. The press takes the time of the last tick.
    time.sleep((1.5 - time.time() % 1) % 1)
    before = time.time()
    dt.press(clock.button)
    after = time.time()
    dt.wait_for(f"the caption {STOP!r}", lambda: clock.caption() == STOP)
    end = (before - LAG + 6, after + 6)

    dt.xdotool("windowminimize", str(clock.xwindow.id))
    dt.wait_for("the window minimised", lambda: iconic(clock))
    seen = {"clock": [], "fields": []}
    until = time.time() + 4.2  # through the end and on
    while expect_texts_right(clock, *end, seen) < until:
        time.sleep(0.05)
    assert iconic(clock), "the window came back while it was read"
    clocks = [seconds_of(t) for t in seen["clock"]]
    assert len(clocks) >= 4 and all(b - a == 1 for a, b in zip(clocks, clocks[1:])), \
        f"Edit1 minimised showed {seen['clock']}: not a second each"
    left = [int(h) * 3600 + int(m) * 60 + int(s) for h, m, s in seen["fields"]]
    assert len(left) >= 4 and all(abs(b - a) == 1 for a, b in zip(left, left[1:])), \
        f"the fields minimised showed {seen['fields']}: not a second each"

    dt.xdotool("windowactivate", str(clock.xwindow.id))
    dt.wait_for("the window restored", lambda: not iconic(clock) and
                clock.xwindow.get_attributes().map_state == dt.X.IsViewable)
    expect_texts_right(clock, *end, seen)
    expect_equal("caption", clock.caption(), STOP)
    picker = clock_texts_between(*end)
    assert dt.text(clock.picker) in picker, f"종료시간 shows {dt.text(clock.picker)!r}, not the end"
