"""The time zone set anew while the clock runs, in a mount namespace of the
program's own: from Seoul to New York."""

import time
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

import pytest

from checks import LAG, follow_countdown, remaining_between
from own_time import NEW_YORK, SEOUL, ZoneOfItsOwn
from words import START, STOP, clock_text, clock_texts_between


def expect_clock_in(clock, zone, what):
    before = time.time()
    shown = clock.clock()
    after = time.time()
    texts = clock_texts_between(before - LAG, after, zone)
    assert shown in texts, f"{what}: Edit1 shows {shown!r}, expected {' or '.join(sorted(texts))}"


def pick_time_of_day(clock, wanted):
    """Sets 종료시간 to the clock text `wanted` with its keys: Home chooses the
    designator, Up turns it, Right goes on to the next field, digits type
    into it."""
    designator, rest = wanted.split(" ")
    keys = ["Home"]
    if not clock.dt.text(clock.picker).startswith(designator):
        keys.append("Up")
    for field in rest.split(":"):
        keys += ["Right", *field]
    clock.press_keys(clock.picker, keys)
    clock.dt.wait_for(f"종료시간 to read {wanted!r}", lambda: clock.dt.text(clock.picker) == wanted)


def next_showing(time_of_day, zone, after):
    """The first moment at or after `after` whose local time of day in zone
    is time_of_day (a zone without daylight saving)."""
    day = datetime.fromtimestamp(after, zone).date()
    return next(t for d in range(3)
                if (t := datetime.combine(day + timedelta(days=d), time_of_day, tzinfo=zone).timestamp()) >= after)


def zone_set_anew(clock, follow_to_the_end):
    """Started in Seoul, an end picked at New York's time a few seconds on is
    hours away; once New York's zone is set, Edit1 shows New York's time
    within a second and the fields the few seconds left, counting to
    00 00 00 as Edit1 reaches the picked time when followed to the end; a
    stop then shows in the picker in New York's time."""
    dt, seoul, new_york = clock.dt, ZoneInfo(SEOUL), ZoneInfo(NEW_YORK)
    expect_clock_in(clock, seoul, "started in Seoul")
    end = int(time.time()) + 11  # the picker holds whole seconds
    picked = datetime.fromtimestamp(end, new_york).time()
    pick_time_of_day(clock, clock_text(end, new_york))
    before = time.time()
    clock.press_button(STOP)
    after = time.time()
    in_seoul = next_showing(picked, seoul, before - LAG)
    wanted = remaining_between(in_seoul - after, in_seoul - before + LAG)
    fields = clock.field_texts()
    assert fields in wanted, f"fields {fields} in Seoul; expected {' or '.join(map(str, sorted(wanted)))}"

    clock.zone.set(clock.process.pid, NEW_YORK)
    changed = time.time()
    assert changed < end - 4, f"the zone was set {end - changed:.1f} s before the end: the start took too long"
    dt.wait_for("Edit1 in New York's time", lambda: clock.clock() in clock_texts_between(
        time.time() - LAG, time.time(), new_york), timeout=1.0)
    seen = follow_countdown(clock, end, end, end + 2.2 if follow_to_the_end else 0, zone=new_york)
    if follow_to_the_end:
        assert ("00", "00", "00") in seen and seen[-1] > ("00", "00", "00"), \
            f"the fields never reached 00 00 00 and counted up: {seen}"

    before = time.time()
    clock.press_button(START)
    after = time.time()
    stops = clock_texts_between(before - LAG, after, new_york)
    shown = dt.text(clock.picker)
    assert shown in stops, f"종료시간 shows {shown!r} after the stop, expected {' or '.join(sorted(stops))}"


@pytest.mark.zone(ZoneOfItsOwn(SEOUL))
def test_zone_file_mounted_anew_while_running(clock):
    """New York's zone file mounted over Seoul's: the mount table tells."""
    zone_set_anew(clock, follow_to_the_end=True)


@pytest.mark.zone(ZoneOfItsOwn(SEOUL, symlink=True))
def test_zone_symlink_replaced_while_running(clock):
    """/etc/localtime replaced by a symlink to New York's zone, as
    timedatectl does: the folder tells."""
    zone_set_anew(clock, follow_to_the_end=False)
