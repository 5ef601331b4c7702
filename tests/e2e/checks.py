"""What the scenarios check the window against: the clock read over AT-SPI
within LAG, the remaining-time fields of a time left; the clock and a
countdown as every display server shows them; the error box of an hour
the clock refuses."""

import time

from words import START, STOP, clock_text, clock_texts_between

# How far Edit1 may lag behind the clock: a tick or two on a loaded machine.
LAG = 0.3


def remaining_fields(seconds):
    """The fields of a time left (or past the end) of that many whole seconds."""
    s = int(seconds)
    return (f"{s // 3600:02}", f"{s // 60 % 60:02}", f"{s % 60:02}")


def remaining_between(lo, hi):
    """The fields of every time from lo to hi seconds before the end
    (negative past it): whole seconds of its size."""
    least = 0 if lo <= 0 <= hi else min(abs(lo), abs(hi))
    return {remaining_fields(s) for s in range(int(least), int(max(abs(lo), abs(hi))) + 1)}


def follow_countdown(clock, earliest, latest, until, zone=None):
    """Watches the running countdown up to the real time `until`, at least
    once: the fields show the real time left to the end (a real time from
    earliest to latest), Edit1 the program's local time in zone (else its
    own clock's), each within LAG. Returns the fields seen, each run of the
    same once."""
    dt, fake = clock.dt, clock.fake_time
    program_time = fake.at if fake else (lambda real: real)
    zone = zone or fake.zone
    seen = []
    while True:
        dt.pump()
        before = time.time()
        fields, shown = clock.field_texts(), clock.clock()
        after = time.time()
        at = f"at {clock_text(program_time(after), zone)}, {latest - after:+.1f} real s before the end"
        # The last thousandth of a second may round either way.
        wanted = remaining_between(earliest - after - 0.002, latest - before + LAG + 0.002)
        assert fields in wanted, f"fields {fields} {at}; expected {' or '.join(map(str, sorted(wanted)))}"
        texts = clock_texts_between(program_time(before - LAG), program_time(after), zone)
        assert shown in texts, f"Edit1 shows {shown!r} {at}; expected {' or '.join(sorted(texts))}"
        if not seen or seen[-1] != fields:
            seen.append(fields)
        if before > until:
            return seen
        time.sleep(0.05)


def window_shows_the_clock(clock):
    """Every control is there; Edit1 shows the time of now and moves on
    every second."""
    dt = clock.dt
    assert clock.caption() == START, "caption"
    assert clock.field_texts() == ("00", "00", "00"), "remaining-time fields"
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
        assert shown == ("00", "00", wanted), f"step {i + 1} of {steps}"
        if i + 1 < len(steps):
            shown = next_fields(clock, shown, 2.5)

    clock.press_button(START)
    dt.wait_for("the fields at 00, 00, 00", lambda: clock.field_texts() == ("00", "00", "00"))
    time.sleep(1.1)  # stopped: the next second does not move them
    assert clock.field_texts() == ("00", "00", "00"), "fields a second after the stop"


def error_box(clock, case, message, timeout=3.0):
    """Waits for an error box and checks it: the title as its caption,
    message as its text. Returns the box."""
    dt = clock.dt
    box = dt.wait_for(f"{case}: an error box", lambda: next(iter(clock.message_boxes()), None), timeout)
    assert dt.name(box) == "Countdown", f"{case}: title of the box"
    texts = [a for a in dt.descendants(box) if dt.name(a) == message or dt.text(a) == message]
    assert texts, f"{case}: no {message!r} in the box"
    return box


def raise_error_box(clock):
    """An hour the clock refuses, and 시작: its error box."""
    clock.type_field(0, "24")
    clock.dt.click(clock.button)
    return error_box(clock, "hours '24'", "'24:00:00' is not a valid time.")
