"""What a screen reader reads: the window as a frame, the program as one
application on every desktop, 남은시간 as one phrase, changing once a second
while counting."""

import time

import pytest

from checks import remaining_fields
from words import CLOCK, END_TIME, HOURS, MINUTES, REMAINING, SECONDS, START, STOP

QT_GTK3_THEME = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so"  # qt6-gtk-platformtheme


# Regression: the window was a nameless client area ("filler"): Orca's
# command to read the title said nothing, and switching windows it had no
# frame to announce.
def test_window_is_a_frame_named_by_its_caption(clock):
    """The window is a frame named Form1, with the controls inside."""
    dt = clock.dt
    assert dt.role(clock.window) == dt.pyatspi.ROLE_FRAME, "the window's role"
    assert dt.name(clock.window) == "Form1", "the window's name"
    inside = {dt.name(c) for c in dt.children(clock.window) if dt.role(c) != dt.pyatspi.ROLE_LABEL}
    missing = {CLOCK, END_TIME, REMAINING, HOURS, MINUTES, SECONDS, START} - inside
    assert not missing, f"not inside the frame: {sorted(missing)}; inside: {sorted(inside)}"


# Regression: under GNOME a screen reader listed the clock twice, once
# empty: the GTK that Qt's GTK 3 platform theme starts registered an
# application of its own beside Qt's.
@pytest.mark.environment(XDG_CURRENT_DESKTOP="GNOME")
@pytest.mark.needs(QT_GTK3_THEME)
def test_one_application_under_gnomes_gtk_theme(clock):
    """With Qt's GTK 3 platform theme loaded, the process is one accessible
    application, Qt's, holding the window."""
    dt, pid = clock.dt, clock.process.pid
    with open(f"/proc/{pid}/maps") as f:
        assert "/libqgtk3.so" in f.read(), "Qt did not load its GTK 3 platform theme (qt6-gtk-platformtheme)"
    apps = dt.applications_of(pid)
    seen = [(dt.name(a), a.get_toolkit_name(), [dt.name(w) for w in dt.children(a)]) for a in apps]
    assert seen == [("countdown", "Qt", ["Form1"])], "the process's accessible applications"


def phrase(fields):
    """남은시간 read as one phrase: the fields' numbers and their units."""
    return " ".join(f"{int(f)}{unit}" for f, unit in zip(fields, (HOURS, MINUTES, SECONDS)))


def test_remaining_time_reads_as_one_phrase(clock):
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
    assert dt.description(clock.edit2) == phrase(clock.field_texts()), "the phrase read now"
    # Each second in turn, from where the count stood when the first came.
    phrases = [phrase(remaining_fields(s)) for s in range(62, 50, -1)]
    assert said and said[0] in phrases, f"the phrases said: {said}"
    start = phrases.index(said[0])
    assert said == phrases[start:start + len(said)], "the phrases said"
    assert len(said) <= seconds + 1, f"{len(said)} changes in {seconds:.1f} s: {said}"
    assert phrase(("00", "00", "59")) in said, f"the count never passed the minute: {said}"
