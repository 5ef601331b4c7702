"""Error boxes and closing the window: a duration refused, a box modal under
a window manager (GNOME's too) and centred on its window, ticks failing
past the year 9999, a start refused its timer, the exit code of every
close, and how soon it ends the program under GNOME."""

import os
import resource
import subprocess
import time

import pytest

import session
from checks import error_box, raise_error_box
from own_time import FakeTime, sanitizer_runtimes
from processes import descriptors
from words import CLOCK, PM, START, STOP

REJECTED_DURATIONS = [
    # (what the hours field holds, the message shown)
    ("24", "'24:00:00' is not a valid time."),
    ("ab", "'ab:00:00' is not a valid time."),
]


def test_rejected_duration_shows_one_error(clock):
    """A duration StrToTime refuses gives one error box under the title and
    leaves the countdown stopped."""
    dt = clock.dt
    for hours, message in REJECTED_DURATIONS:
        case = f"hours {hours!r}"
        clock.type_field(0, hours)
        dt.click(clock.button)
        box = error_box(clock, case, message)
        # The clock goes on while the box is open, and no second box follows.
        first = clock.clock()
        dt.wait_for(f"{case}: Edit1 to move on under the box", lambda: clock.clock() != first, 1.5)
        assert len(clock.message_boxes()) == 1, f"{case}: number of boxes"

        dt.press_ok(box)
        dt.wait_for(f"{case}: the box to close", lambda: not clock.message_boxes())
        assert clock.caption() == START, f"{case}: caption after the error"
        time.sleep(0.3)  # a running countdown rewrites them on every tick
        assert clock.field_texts() == (hours, "00", "00"), f"{case}: fields after the error"


def close_and_expect_exit_code_0(clock):
    clock.close()
    try:
        code = clock.process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still runs 3 s after its window was closed") from None
    assert code == 0, "exit code"


def test_closing_ends_with_exit_code_0(clock):
    close_and_expect_exit_code_0(clock)


def test_closing_while_running_ends_with_exit_code_0(clock):
    clock.type_field(2, "05")
    clock.press_button(STOP)
    close_and_expect_exit_code_0(clock)


@pytest.mark.openbox
def test_error_box_is_modal_and_comes_back_with_its_window(clock):
    """The error box is modal to the window manager (its state, transient
    for the main window) and to screen readers, which read its message once
    (from its label: the box has no description to repeat it). The main
    window, which takes no input meanwhile, is never left without it in
    sight: after minimising the main window or the box, restoring the main
    window brings the box back, in front. After OK the window takes input
    again."""
    dt, x = clock.dt, clock.x
    box = raise_error_box(clock)
    xbox = dt.wait_for("the box's X window", lambda: next(iter(clock.box_windows()), None))
    assert "_NET_WM_STATE_MODAL" in x.states(xbox), f"the box's states: {sorted(x.states(xbox))}"
    assert x.transient_for(xbox) == clock.xwindow.id, "the window the box is transient for"
    assert dt.has_state(box, dt.pyatspi.STATE_MODAL), "AT-SPI: the box is not modal"
    assert dt.description(box) == "", "AT-SPI: the box's description"

    place = x.position(xbox)
    for minimised in (clock.xwindow, xbox):
        what = "the main window" if minimised is clock.xwindow else "the box"
        dt.minimise(minimised.id)
        dt.wait_for(f"{what} minimised: the box out of sight", lambda: not clock.box_windows())
        dt.activate(clock.xwindow.id)
        # Back where it was, once the window manager's animation has ended.
        dt.wait_for(f"{what} minimised, the main window restored: the box back",
                    lambda: clock.box_windows() and x.position(xbox) == place)
        dt.wait_for(f"{what} minimised, the main window restored: the box active",
                    lambda: dt.has_state(box, dt.pyatspi.STATE_ACTIVE))

    dt.press_ok(box)
    dt.wait_for("the box to close", lambda: not clock.message_boxes())
    clock.type_field(2, "05")


def centre(rect):
    left, top, width, height = rect
    return left + width / 2, top + height / 2


def expect_box_centred_on_its_window(clock):
    """The error box opens with its frame centred on the window's, within
    2 px, and stays there."""
    dt, x = clock.dt, clock.x
    raise_error_box(clock)
    xbox = dt.wait_for("the box's X window", lambda: next(iter(clock.box_windows()), None))
    dt.wait_for("the box's frame", lambda: any(x.frame_extents(xbox)))
    window, box = x.frame_rect(clock.xwindow), x.frame_rect(xbox)
    off = tuple(b - w for b, w in zip(centre(box), centre(window)))
    assert all(abs(d) <= 2 for d in off), \
        f"the box's frame {box} is {off} off the centre of the window's {window}"
    time.sleep(0.5)
    assert x.frame_rect(xbox) == box, "the box's frame 0.5 s after it opened"


# Regression: Qt placed the box by its guess of a frame, 10 by 40 pixels,
# made before any was known: 22 px too high under openbox, 10 px left and
# 40 px too high under KWin, where the box's top hid the window's title bar.
# KWin does not answer a request for a box's frame before it is mapped:
# the box is taken to have its window's.
@pytest.mark.parametrize("window_manager", [
    pytest.param("openbox", marks=pytest.mark.openbox),
    pytest.param("kwin", marks=pytest.mark.kwin),
])
def test_error_box_opens_centred_on_its_window(clock, window_manager):
    expect_box_centred_on_its_window(clock)


# Regression: Mutter 48 tells the box an empty frame before it gives it a
# title bar; the box, placed by that frame, stood half a title bar high.
@pytest.mark.gnome
def test_error_box_is_a_modal_dialog_of_its_window_under_gnome(clock):
    """Under GNOME, on X11 through Xwayland, Mutter attaches the box to its
    window as a modal dialog: modal, transient for the window, its frame
    centred on the window's."""
    expect_box_centred_on_its_window(clock)
    xbox = clock.box_windows()[0]
    assert "_NET_WM_STATE_MODAL" in clock.x.states(xbox), f"the box's states: {sorted(clock.x.states(xbox))}"
    assert clock.x.transient_for(xbox) == clock.xwindow.id, "the window the box is transient for"


@pytest.mark.gnome
def test_closing_ends_the_program_at_once_under_gnome(clock):
    """Under GNOME, as under Plasma, the program ends at once after the
    window manager's close (_NET_CLOSE_WINDOW), with exit code 0: nothing
    it started holds it."""
    asked = time.monotonic()
    clock.x.request_close(clock.xwindow)
    try:
        code = clock.process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still runs 3 s after the window manager closed its window") from None
    took = time.monotonic() - asked
    assert code == 0, "exit code"
    # Not a measure of speed, which a loaded machine makes vary (up to a
    # quarter of a second here): a wait on another process, such as a
    # D-Bus call's, holds the end for seconds.
    assert took < 1, f"the program ended {took:.2f} s after the close"


@pytest.mark.openbox
def test_closing_the_window_under_an_error_box_ends_with_status_0(clock):
    """The window manager's close of the main window (a taskbar's Close)
    while an error box is open ends the program with exit code 0."""
    raise_error_box(clock)
    clock.x.request_close(clock.xwindow)
    try:
        code = clock.process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still runs 3 s after the window manager closed its window") from None
    assert code == 0, "exit code"


@pytest.mark.fake_time(FakeTime("9999-12-31 23:59:55", "UTC"))
def test_failing_tick_box_comes_back_until_the_window_closes(clock):
    """Past 9999-12-31 every tick fails: one error box at a time, back after
    every OK, while Edit1 keeps the last second it could show; a close
    request on the main window with a box open ends the program with exit
    code 0."""
    dt, fake = clock.dt, clock.fake_time
    message = "Invalid argument to date encode."
    beyond = fake.instant("9999-12-31 23:59:59") + 1  # the first moment a TDateTime cannot hold
    first = dt.wait_for("the error box past 9999", clock.box_windows,
                        timeout=fake.real(beyond) - time.time() + 3)
    box = error_box(clock, "past 9999", message)
    assert clock.clock() == f"{PM} 11:59:59", "Edit1 under the box"

    dt.press_ok(box)
    old = {w.id for w in first}

    def another_box():
        boxes = clock.box_windows()
        assert len(boxes) <= 1, f"{len(boxes)} boxes at once"
        return boxes if boxes and not old & {w.id for w in boxes} else None
    dt.wait_for("a new box after OK", another_box)
    error_box(clock, "after OK", message)
    end = time.monotonic() + 1.0
    while time.monotonic() < end:  # ticks go on failing meanwhile
        assert len(clock.box_windows()) == 1, "boxes open"
        time.sleep(0.05)

    close_and_expect_exit_code_0(clock)
    assert clock.box_windows() == [], "windows left"


def timer_descriptor(pid):
    """The number of process pid's timerfd, or None."""
    return next((fd for fd, target in descriptors(pid).items() if target == "anon_inode:[timerfd]"), None)


def exit_code_within(process, seconds, after):
    """The exit code of process, which must end within seconds of what
    `after` names."""
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"the program still runs {seconds} s after {after}") from None


def test_start_refused_its_timer_shows_why_and_ends(program, refused_timer, accessibility_bus):
    """Where the system refuses the program its timer (as it does a process
    with no descriptor left under its limit of open files), the start
    fails: a box under the title reads the design reader's report, no
    window opens, and after OK the program ends with the status of a
    failed start, 0. The system refuses the timer alone, so the design's
    other resources are read as on any start."""
    dt = accessibility_bus
    env = dt.program_environment()
    # The sanitizers' runtime must come first, then what the run preloads.
    preload = (*sanitizer_runtimes(program), env.get("LD_PRELOAD"), refused_timer)
    env["LD_PRELOAD"] = ":".join(p for p in preload if p)
    refused = session.spawn([program], env=env)
    try:
        message = "Error reading Timer1.OnTimer: Not enough timers available."
        app = dt.find_application(refused.pid)
        box = dt.window_named(app, "Countdown")
        assert any(dt.name(a) == message for a in dt.descendants(box)), f"no {message!r} in the box"
        assert [dt.name(w) for w in dt.top_level_windows(app)] == ["Countdown"], "windows besides the box"
        assert timer_descriptor(refused.pid) is None, "the program has a timerfd"
        dt.press_ok(box)
        assert exit_code_within(refused, 3, "the box's OK") == 0, "exit code"
    finally:
        if refused.poll() is None:
            refused.kill()
            refused.wait()


# Regression: the timer took the last descriptor the limit allowed; Qt's
# shared-memory image path then found none, and the window mapped, never
# painted, ignored its close and said nothing.
@pytest.mark.needs("prlimit")
def test_timer_on_the_last_descriptor_leaves_the_window_its_first_frame(program, accessibility_bus):
    """Under a limit of open files one above the number a normal start
    gives its timerfd, so that the timer takes the last descriptor, the
    window draws and runs all the same, on Qt's usual image path: Edit1
    ticks, and the window's close ends the program with 0."""
    import driver
    dt = accessibility_bus
    env = dt.program_environment()

    def start(limit):
        return session.spawn(["prlimit", f"--nofile={limit}:", program], env=env)

    normal = start(resource.getrlimit(resource.RLIMIT_NOFILE)[0])
    dt.find_application(normal.pid)
    limit = dt.wait_for("the timerfd of a normal start", lambda: timer_descriptor(normal.pid)) + 1
    normal.kill()
    normal.wait()

    last = start(limit)
    try:
        app = dt.find_application(last.pid)
        window = dt.window_named(app, "Form1")
        assert timer_descriptor(last.pid) == limit - 1, "the timer's descriptor"
        clock = [a for a in dt.find_named(window, CLOCK) if dt.role(a) != dt.pyatspi.ROLE_LABEL][0]
        first = dt.text(clock)
        dt.wait_for("Edit1 to tick", lambda: dt.text(clock) != first)
        x = dt.XClient()
        x.close(x.window(last.pid, driver.X_TITLE))
        assert exit_code_within(last, 3, "its close") == 0, "exit code"
    finally:
        if last.poll() is None:
            last.kill()
            last.wait()
