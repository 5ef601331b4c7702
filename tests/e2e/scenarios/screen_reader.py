"""What a screen reader reads: 남은시간 as one phrase, changing once a
second while counting."""

import time

from checks import expect_equal, remaining_fields
from registry import scenario
from words import HOURS, MINUTES, REMAINING, SECONDS, STOP


def phrase(fields):
    """남은시간 read as one phrase: the fields' numbers and their units."""
    return " ".join(f"{int(f)}{unit}" for f, unit in zip(fields, (HOURS, MINUTES, SECONDS)))


@scenario
def remaining_time_reads_as_one_phrase(clock):
    """A screen reader reads 남은시간 as one phrase of the three fields. While
    counting it changes once a second, to each time in turn and never to
    one between two (a minute gone before its seconds come): a screen
    reader speaks such a change on the control the user is on."""
    dt = clock.dt
    dt.wait_for("the phrase at rest", lambda: dt.description(clock.edit2) == phrase(("00", "00", "00")))
    for index, keys in enumerate(("00", "01", "02")):
        clock.type_field(index, keys)
    dt.wait_for("the phrase of the typed duration", lambda: dt.description(clock.edit2) == phrase(("00", "01", "02")))

    said = []  # the phrase as each change event finds it (Qt's events carry no text)
    stop = dt.listen("object:property-change:accessible-description",
                     lambda e: said.append(dt.description(e.source)) if dt.name(e.source) == REMAINING else None)
    started = time.monotonic()
    clock.press_button(STOP)
    end = started + 3.6  # from 00:01:02 past 00:00:59
    while time.monotonic() < end:
        dt.pump()
        time.sleep(0.02)
    stop()
    seconds = time.monotonic() - started
    expect_equal("the phrase read now", dt.description(clock.edit2), phrase(clock.field_texts()))
    # Each second in turn, from where the count stood when the first came.
    phrases = [phrase(remaining_fields(s)) for s in range(62, 50, -1)]
    assert said and said[0] in phrases, f"the phrases said: {said}"
    start = phrases.index(said[0])
    expect_equal("the phrases said", said, phrases[start:start + len(said)])
    assert len(said) <= seconds + 1, f"{len(said)} changes in {seconds:.1f} s: {said}"
    assert phrase(("00", "00", "59")) in said, f"the count never passed the minute: {said}"
