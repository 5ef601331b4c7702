"""What the scenarios check the window's texts against: the clock read
over AT-SPI within LAG, the remaining-time fields of a time left."""

import time

from words import clock_text, clock_texts_between

# How far Edit1 may lag behind the clock: a tick or two on a loaded machine.
LAG = 0.3


def expect_equal(what, got, wanted):
    assert got == wanted, f"{what}: got {got!r}, expected {wanted!r}"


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
