"""New York's daylight-saving nights on a clock of the program's own: a
typed duration and a picked end across the spring and the autumn night."""

import time

import pytest

from checks import LAG, follow_countdown
from own_time import NEW_YORK, FakeTime
from words import START, STOP, clock_texts_between, time_of_day_text


def expect_press_before(clock, pressed, moment):
    """The program's clock read less than moment at the real time pressed:
    the scenario's clock had not run past what it is about."""
    fake = clock.fake_time
    assert fake.at(pressed) < moment, \
        f"the press came at {fake.text(fake.at(pressed))}, past {fake.text(moment)}: the start took too long"


def expect_picker_at(clock, earliest, latest):
    """종료시간 shows the end's time of day: the end lies from earliest to
    latest (real times)."""
    fake = clock.fake_time
    ends = clock_texts_between(fake.at(earliest), fake.at(latest), fake.zone)
    shown = clock.dt.text(clock.picker)
    assert shown in ends, f"종료시간 shows {shown!r}, the end is at {' or '.join(sorted(ends))}"


def typed_duration_across(clock, change):
    """00 00 20 started a few seconds before the clocks change: the end is
    20 real seconds after the press, where the fields reach 00 00 00 and
    then count up."""
    clock.type_field(2, "20")
    before = time.time()
    clock.press_button(STOP)
    after = time.time()
    expect_press_before(clock, after, change)
    # The press takes the time of the last tick.
    earliest, latest = before - LAG + 20, after + 20
    expect_picker_at(clock, earliest, latest)
    seen = follow_countdown(clock, earliest, latest, latest + 2.2)
    assert ("00", "00", "00") in seen and seen[-1] > ("00", "00", "00"), \
        f"the fields never reached 00 00 00 and counted up: {seen}"


# At 02:00 EST the clocks go on to 03:00 EDT; at 02:00 EDT they go back to
# 01:00 EST.
@pytest.mark.parametrize("change", [
    pytest.param(("2026-03-08 03:00:00", 0), id="spring_night",
                 marks=pytest.mark.fake_time(FakeTime("2026-03-08 01:59:52", NEW_YORK))),
    pytest.param(("2026-11-01 01:00:00", 1), id="autumn_night",
                 marks=pytest.mark.fake_time(FakeTime("2026-11-01 01:59:52", NEW_YORK))),
])
def test_typed_duration_across(clock, change):
    local, fold = change
    typed_duration_across(clock, clock.fake_time.instant(local, fold=fold))


def pick_end(clock, hour, minute, second):
    """Sets 종료시간 to a morning time with its keys: Home and Right choose a
    field, digits type into it."""
    keys = ["Home", "Right", *str(hour), "Right", *f"{minute:02}", "Right", *f"{second:02}"]
    clock.press_keys(clock.picker, keys)
    wanted = time_of_day_text(hour * 3600 + minute * 60 + second)
    clock.dt.wait_for(f"종료시간 to read {wanted!r}", lambda: clock.dt.text(clock.picker) == wanted)


def picked_ends_across(clock, cases, change):
    """Each case (picked time of day, the end it stands for, whether to
    follow the countdown to that end) is picked and started a few seconds
    before the clocks change; a case not followed is checked at the press,
    then stopped."""
    fake = clock.fake_time
    # The picker keeps the fraction of a second it holds, which no key
    # reaches: none from the start (whole seconds), the stop's after a stop.
    fraction = (0.0, 0.0)
    for (hour, minute, second), end, followed in cases:
        pick_end(clock, hour, minute, second)
        clock.press_button(STOP)
        pressed = time.time()
        expect_press_before(clock, pressed, min(change, end))
        earliest, latest = fake.real(end) + fraction[0], fake.real(end) + fraction[1]
        expect_picker_at(clock, earliest, latest)
        seen = follow_countdown(clock, earliest, latest, latest + 2.2 if followed else pressed)
        if followed:
            assert ("00", "00", "00") in seen and seen[-1] > ("00", "00", "00"), \
                f"the fields never reached 00 00 00 and counted up: {seen}"
        else:
            before = fake.at(time.time())
            clock.press_button(START)
            after = fake.at(time.time())
            fraction = (before % 1, after % 1) if int(before) == int(after) else (0.0, 1.0)


# Each case: the picked time of day, its end (local, fold), whether it is
# followed to its end. Spring: a picked time of day ends at the next moment
# the clock shows it; one the night skips is taken an hour on, as the
# clocks go. Autumn: a time the night shows twice ends at its first showing
# still ahead: before 02:00 EDT that of 01:59:58 is the EDT one, while
# 01:00:10 EDT is past and 01:00:10 EST to come.
@pytest.mark.parametrize("cases, change", [
    pytest.param([((2, 0, 10), ("2026-03-08 03:00:10", 0), False),
                  ((3, 0, 10), ("2026-03-08 03:00:10", 0), True)],
                 ("2026-03-08 03:00:00", 0), id="spring_night",
                 marks=pytest.mark.fake_time(FakeTime("2026-03-08 01:59:52", NEW_YORK))),
    pytest.param([((1, 59, 58), ("2026-11-01 01:59:58", 0), False),
                  ((1, 0, 10), ("2026-11-01 01:00:10", 1), True)],
                 ("2026-11-01 01:00:00", 1), id="autumn_night",
                 marks=pytest.mark.fake_time(FakeTime("2026-11-01 01:59:48", NEW_YORK))),
])
def test_picked_end_across(clock, cases, change):
    def at(local_fold):
        local, fold = local_fold
        return clock.fake_time.instant(local, fold=fold)
    picked_ends_across(clock, [(picked, at(end), followed) for picked, end, followed in cases], at(change))
