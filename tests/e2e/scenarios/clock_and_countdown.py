"""The clock and the countdown on screen: Edit1 ticking, a typed duration
counting down and up again."""

import time

from checks import LAG, expect_equal
from registry import scenario
from words import START, STOP, clock_text, clock_texts_between


@scenario
def window_shows_the_clock(clock):
    """Every control is there; Edit1 shows the time of now and moves on
    every second."""
    dt = clock.dt
    expect_equal("caption", clock.caption(), START)
    expect_equal("remaining-time fields", clock.field_texts(), ("00", "00", "00"))
    before = time.time()
    shown = clock.clock()
    after = time.time()
    assert shown in clock_texts_between(before - LAG, after), \
        f"Edit1 shows {shown!r} at {clock_text(after)!r}"

    seen = [shown]
    end = time.monotonic() + 2.6
    while time.monotonic() < end:
        dt.pump()
        before = time.time()
        now = clock.clock()
        after = time.time()
        assert now in clock_texts_between(before - LAG, after), \
            f"Edit1 shows {now!r} at {clock_text(after)!r}"
        if now != seen[-1]:
            seen.append(now)
        time.sleep(0.05)
    # 2.6 s cover at least two changes of the second.
    assert len(seen) >= 3, f"Edit1 changed too rarely: {seen}"


def next_fields(clock, current, timeout):
    """Waits for the remaining-time fields to leave `current`."""
    return clock.dt.wait_for(f"the fields to move on from {current}",
                             lambda: (f := clock.field_texts()) != current and f, timeout)


@scenario
def typed_duration_counts_down_then_up(clock):
    """00:00:03 counts down to 00:00:00, then up again; stop shows zeros."""
    dt = clock.dt
    for index, keys in enumerate(("00", "00", "03")):
        clock.type_field(index, keys)
    clock.press_button(STOP)

    # The press shows the duration itself, for one tick only.
    shown = clock.field_texts()
    if shown == ("00", "00", "03"):
        shown = next_fields(clock, shown, 1.0)
    # Then a step a second; 00:00:00 stands for nearly two seconds, from just
    # before the end to just after it.
    steps = ["02", "01", "00", "01", "02"]
    for i, wanted in enumerate(steps):
        expect_equal(f"step {i + 1} of {steps}", shown, ("00", "00", wanted))
        if i + 1 < len(steps):
            shown = next_fields(clock, shown, 2.5)

    clock.press_button(START)
    dt.wait_for("the fields at 00, 00, 00", lambda: clock.field_texts() == ("00", "00", "00"))
    time.sleep(1.1)  # stopped: the next second does not move them
    expect_equal("fields a second after the stop", clock.field_texts(), ("00", "00", "00"))
