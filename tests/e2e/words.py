"""The program's own words, as the window shows them and AT-SPI reads them,
and its Korean clock text: for the scripts that drive it from outside."""

import math
import re
import time
from datetime import datetime

# The accessible names of the window's controls.
CLOCK, END_TIME, REMAINING = "현재시간", "종료시간", "남은시간"
HOURS, MINUTES, SECONDS = "시간", "분", "초"
# Button1's captions.
START, STOP = "시작", "종료"
# The designators of the clock text.
AM, PM = "오전", "오후"


def time_of_day_text(seconds):
    """The clock text of a time of day, seconds in [0, 86399]: 오전/오후,
    then h:mm:ss."""
    hour, minute, second = seconds // 3600, seconds // 60 % 60, seconds % 60
    return f"{AM if hour < 12 else PM} {hour % 12 or 12}:{minute:02}:{second:02}"


def seconds_of_day(text):
    """The time of day a clock text stands for, in seconds [0, 86399]: the
    inverse of time_of_day_text; None for a text that is no clock text."""
    found = re.fullmatch(f"({AM}|{PM}) (1[0-2]|[1-9]):([0-5][0-9]):([0-5][0-9])", text or "")
    if not found:
        return None
    designator, hour, minute, second = found.groups()
    return (int(hour) % 12 + (12 if designator == PM else 0)) * 3600 + int(minute) * 60 + int(second)


def clock_text(t, zone=None):
    """The clock text of t (seconds since the epoch) in zone, else in the
    local time."""
    tm = time.localtime(t) if zone is None else datetime.fromtimestamp(t, zone).timetuple()
    return time_of_day_text(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)


def clock_texts_between(start, end, zone=None):
    """Every clock text from start to end (seconds since the epoch, before
    it too)."""
    return {clock_text(t, zone) for t in (start, *range(math.floor(start) + 1, math.floor(end) + 1), end)}
