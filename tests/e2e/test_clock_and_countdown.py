"""The clock and the countdown on screen: Edit1 ticking, also across 1970
on a clock of the program's own, a typed duration counting down and up
again."""

import time

import pytest

from checks import LAG, typed_duration_counts_down_then_up, window_shows_the_clock
from own_time import FakeTime
from words import clock_text, clock_texts_between, seconds_of_day


def test_window_shows_the_clock(clock):
    window_shows_the_clock(clock)


def test_typed_duration_counts_down_then_up(clock):
    typed_duration_counts_down_then_up(clock)


# Regression: an instant at or before 1970 was set as 1 ns after it, which
# libfaketime took on the program's own clock, ten seconds ahead: Edit1
# stood still until then.
@pytest.mark.fake_time(FakeTime("1969-12-31 23:59:50", "UTC"))
def test_clock_moves_on_every_second_across_1970(clock):
    """Started at 1969-12-31 23:59:50, where the kernel holds none of the
    clock's instants: Edit1 shows each second in turn, each within LAG of
    the program's clock, through 1970-01-01 00:00:00 and on to 00:00:02."""
    dt, fake = clock.dt, clock.fake_time
    first = fake.at(time.time())
    assert first < 0, f"the window came at {fake.text(first)!r}: the start took past 1970"
    seen = []
    while True:
        dt.pump()
        before = time.time()
        shown = clock.clock()
        after = time.time()
        texts = clock_texts_between(fake.at(before - LAG), fake.at(after), fake.zone)
        assert shown in texts, f"Edit1 shows {shown!r} at {fake.text(fake.at(after))!r}"
        if not seen or seen[-1] != shown:
            seen.append(shown)
        if fake.at(before) > 2.5:
            break
        time.sleep(0.05)
    steps = [(seconds_of_day(b) - seconds_of_day(a)) % 86_400 for a, b in zip(seen, seen[1:])]
    assert all(step == 1 for step in steps), f"Edit1 skipped or went back a second: {seen}"
    assert clock_text(0, fake.zone) in seen, f"Edit1 never showed 1970's first second: {seen}"
