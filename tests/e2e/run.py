#!/usr/bin/python3
"""End-to-end tests of the clock, driven from outside the program.

    /usr/bin/python3 run.py PROGRAM SCENARIO
    /usr/bin/python3 run.py --list
    /usr/bin/python3 run.py --check NAME...

Each run starts its own display server (Xvfb, alone or with openbox, or a
headless Weston or sway with no X server at all), session bus and accessibility bus, starts PROGRAM in them,
plays SCENARIO and stops everything again; the scenarios of a start without
a display start no server. Exit code 0 when the scenario passed, 2 for a
scenario that does not exist, 77 (skipped) when the machine lacks what it
needs, which it names.

A scenario is a function marked @scenario below; that is the only list of
them. --list prints each one's name and display server, one a line, and
CMake makes a ctest test of each from it; --check fails unless NAME... are
exactly the scenarios.
"""

import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

sys.dont_write_bytecode = True  # keeps the source folder clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import session  # noqa: E402
import procfs  # noqa: E402
import xwindows  # noqa: E402
from words import (CLOCK, END_TIME, HOURS, MINUTES, PM, REMAINING, SECONDS, START, STOP,  # noqa: E402
                   clock_text, clock_texts_between, time_of_day_text)

WHOLE_RUN_LIMIT = 50  # seconds; the ctest timeout is above it, so clean-up gets its turn
SKIPPED = 77  # the exit code of a scenario not played; its ctest test's SKIP_RETURN_CODE

X_TITLE = "Form1 \u2014 Countdown"

# How far Edit1 may lag behind the clock: a tick or two on a loaded machine.
LAG = 0.3


LIBFAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
NEW_YORK = "America/New_York"


class FakeTime:
    """A clock of the program's own, from libfaketime, in the zone `zone`:
    it reads `start` (a wall time there) as the program starts and runs at
    real speed from there. The runner, the display server and the buses keep
    the real clock and the machine's zone."""

    def __init__(self, start, zone, fold=0):
        self.zone_name = zone
        self.zone = ZoneInfo(zone)
        self.start = self.instant(start, fold)
        self.offset = None  # the program's clock minus the real one, once started

    def instant(self, wall, fold=0):
        """Seconds since the epoch of a wall time in the zone; fold=1 is the
        second showing of a time the night shows twice."""
        return datetime.fromisoformat(wall).replace(tzinfo=self.zone, fold=fold).timestamp()

    def environment(self):
        """What the program's environment gets, taken just before it starts."""
        # An offset from the real clock, not a start-at time ("@..."): that
        # one starts when the library is loaded, a moment the runner cannot
        # see, while with an offset it knows the program's clock to the
        # millisecond. The offset stays, so no FAKETIME_NO_CACHE.
        self.offset = self.start - time.time()
        preload = ":".join(p for p in (LIBFAKETIME, os.environ.get("LD_PRELOAD")) if p)
        return {"LD_PRELOAD": preload, "FAKETIME": f"{self.offset:+.3f}",
                # Qt's timers keep the real monotonic clock.
                "FAKETIME_DONT_FAKE_MONOTONIC": "1",
                "TZ": self.zone_name}

    def at(self, real):
        """The program's clock at the real time `real`."""
        return real + self.offset

    def real(self, fake):
        """The real time at which the program's clock reads `fake`."""
        return fake - self.offset

    def text(self, fake):
        return clock_text(fake, self.zone)


class Clock:
    """The running program, its window and its controls, seen and driven
    through AT-SPI alone, as on any display server."""

    def __init__(self, desktop, program, platform, fake_time=None, zone=None):
        self.dt = desktop
        env = desktop.program_environment(platform)
        self.fake_time = fake_time
        if fake_time:
            env.update(fake_time.environment())
        self.zone = zone
        argv = [program]
        if zone:
            env.pop("TZ", None)
            argv = zone.command(program)
        self.process = session.spawn(argv, env=env)
        self.app = desktop.find_application(self.process.pid)
        self.window = desktop.window_named(self.app, "Form1")
        self.edit1 = self._control(CLOCK)
        self.picker = self._control(END_TIME)
        self.edit2 = self._control(REMAINING)
        self.fields = [self._control(n) for n in (HOURS, MINUTES, SECONDS)]
        self.button = self._button()

    def _control(self, wanted):
        # The labels in front of the boxes carry the same words; the control
        # is the one that is not a label.
        found = [a for a in self.dt.find_named(self.window, wanted)
                 if self.dt.role(a) != self.dt.pyatspi.ROLE_LABEL]
        assert len(found) == 1, f"{len(found)} controls named {wanted!r}"
        return found[0]

    def _button(self):
        found = [a for n in (START, STOP) for a in
                 self.dt.find_named(self.window, n, roles=(self.dt.pyatspi.ROLE_PUSH_BUTTON,))]
        assert len(found) == 1, f"{len(found)} buttons captioned {START!r} or {STOP!r}"
        return found[0]

    def caption(self):
        return self.dt.name(self.button)

    def clock(self):
        return self.dt.text(self.edit1)

    def field_texts(self):
        return tuple(self.dt.text(f) for f in self.fields)

    def type_field(self, index, keys):
        self.enter(self.fields[index], keys)
        self.dt.wait_for(f"field {index + 1} to read {keys!r}",
                         lambda: self.dt.text(self.fields[index]) == keys)

    def enter(self, field, keys):
        self.dt.set_text(field, keys)

    def press_button(self, expect_caption):
        self.push(self.button)
        self.dt.wait_for(f"the caption {expect_caption!r}", lambda: self.caption() == expect_caption)

    def push(self, button):
        self.dt.press(button)

    def message_boxes(self):
        return [w for w in self.dt.top_level_windows(self.app) if self.dt.name(w) != "Form1"]


class XClock(Clock):
    """The clock on the X server, typed into and clicked as a person would."""

    def __init__(self, desktop, program, fake_time=None, zone=None):
        super().__init__(desktop, program, "xcb", fake_time, zone)
        self.x = desktop.XServer()
        # The title bar carries the application's title after the caption,
        # as the taskbar entry shows it.
        self.xwindow = self.x.window(self.process.pid, X_TITLE)

    def enter(self, field, keys):
        self.dt.type_into(self.xwindow.id, field, keys)

    def push(self, button):
        self.dt.click(button)

    def press_keys(self, control, keys):
        self.dt.press_keys(self.xwindow.id, control, keys)

    def close(self):
        self.x.close(self.xwindow)

    def box_windows(self):
        """The program's mapped X windows other than the main one: each
        message box is a window of its own."""
        return [w for w in self.x.windows.of_process(self.process.pid) if w.id != self.xwindow.id]


SCENARIOS = {}  # name -> Scenario, in the order they are defined


class Scenario:
    def __init__(self, play, display, fake_time, zone=None):
        self.play = play
        self.display = display  # session.X11, OPENBOX, WAYLAND, SWAY or NO_DISPLAY
        self.fake_time = fake_time  # the program's own clock, or None for the real one
        self.zone = zone  # the program's own /etc/localtime, or None for the machine's


def scenario(fn=None, *, display=session.X11, fake_time=None, zone=None):
    """Makes fn the scenario of its own name, played with a display server
    of the kind `display`: on X11 and Wayland fn gets the running Clock, with
    no display the program's file. With a FakeTime the program runs on that
    clock; with a ZoneOfItsOwn, in that zone."""
    def register(fn):
        if fn.__name__ in SCENARIOS:
            raise RuntimeError(f"two scenarios called {fn.__name__}")
        SCENARIOS[fn.__name__] = Scenario(fn, display, fake_time, zone)
        return fn
    return register(fn) if fn else register


def missing_tools(played):
    """What playing the scenario needs and the machine lacks: its display
    server, the session bus, AT-SPI, and xdotool to type and click on X;
    libfaketime for a clock of its own; util-linux's namespace tools for a
    zone of its own. A start without a display needs nothing more."""
    if played.display == session.NO_DISPLAY:
        return []
    commands = {session.X11: ["Xvfb", "xdotool"], session.OPENBOX: ["Xvfb", "openbox", "xdotool"],
                session.WAYLAND: ["weston", "ss"], session.SWAY: ["sway", "swaymsg", "setpriv"]
                }.get(played.display, []) + ["dbus-run-session", "dbus-daemon"]
    if played.zone:
        commands += ["unshare", "nsenter", "mount"]
    missing = [c for c in commands if shutil.which(c) is None]
    files = [session.AT_SPI_BUS_LAUNCHER] + ([LIBFAKETIME] if played.fake_time else [])
    missing += [f for f in files if not os.path.exists(f)]
    missing += [f"Python's {m}" for m in ("gi", "pyatspi", "Xlib") if importlib.util.find_spec(m) is None]
    return missing


def expect_equal(what, got, wanted):
    assert got == wanted, f"{what}: got {got!r}, expected {wanted!r}"


# --- scenarios ----------------------------------------------------------------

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


REJECTED_DURATIONS = [
    # (what the hours field holds, the message shown)
    ("24", "'24:00:00' is not a valid time."),
    ("ab", "'ab:00:00' is not a valid time."),
]


def error_box(clock, case, message, timeout=3.0):
    """Waits for an error box and checks it: the title as its caption,
    message as its text. Returns the box."""
    dt = clock.dt
    box = dt.wait_for(f"{case}: an error box", lambda: next(iter(clock.message_boxes()), None), timeout)
    expect_equal(f"{case}: title of the box", dt.name(box), "Countdown")
    texts = [a for a in dt.descendants(box) if dt.name(a) == message or dt.text(a) == message]
    assert texts, f"{case}: no {message!r} in the box"
    return box


@scenario
def rejected_duration_shows_one_error(clock):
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
        expect_equal(f"{case}: number of boxes", len(clock.message_boxes()), 1)

        dt.press_ok(box)
        dt.wait_for(f"{case}: the box to close", lambda: not clock.message_boxes())
        expect_equal(f"{case}: caption after the error", clock.caption(), START)
        time.sleep(0.3)  # a running countdown rewrites them on every tick
        expect_equal(f"{case}: fields after the error", clock.field_texts(), (hours, "00", "00"))


def close_and_expect_exit_code_0(clock):
    clock.close()
    try:
        code = clock.process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still runs 3 s after its window was closed") from None
    expect_equal("exit code", code, 0)


@scenario
def closing_ends_with_exit_code_0(clock):
    close_and_expect_exit_code_0(clock)


@scenario
def closing_while_running_ends_with_exit_code_0(clock):
    clock.type_field(2, "05")
    clock.press_button(STOP)
    close_and_expect_exit_code_0(clock)


# --- the program's own clock: daylight saving and the far future ----------------

def remaining_fields(seconds):
    """The fields of a time left (or past the end) of that many whole seconds."""
    s = int(seconds)
    return (f"{s // 3600:02}", f"{s // 60 % 60:02}", f"{s % 60:02}")


def remaining_between(lo, hi):
    """The fields of every time from lo to hi seconds before the end
    (negative past it): whole seconds of its size."""
    least = 0 if lo <= 0 <= hi else min(abs(lo), abs(hi))
    return {remaining_fields(s) for s in range(int(least), int(max(abs(lo), abs(hi))) + 1)}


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


@scenario(fake_time=FakeTime("2026-03-08 01:59:52", NEW_YORK))
def typed_duration_across_the_spring_night(clock):
    """At 02:00 EST the clocks go on to 03:00 EDT."""
    typed_duration_across(clock, clock.fake_time.instant("2026-03-08 03:00:00"))


@scenario(fake_time=FakeTime("2026-11-01 01:59:52", NEW_YORK))
def typed_duration_across_the_autumn_night(clock):
    """At 02:00 EDT the clocks go back to 01:00 EST."""
    typed_duration_across(clock, clock.fake_time.instant("2026-11-01 01:00:00", fold=1))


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


@scenario(fake_time=FakeTime("2026-03-08 01:59:52", NEW_YORK))
def picked_end_across_the_spring_night(clock):
    """A picked time of day ends at the next moment the clock shows it; one
    the night skips is taken an hour on, as the clocks go."""
    at = clock.fake_time.instant
    picked_ends_across(clock, [
        ((2, 0, 10), at("2026-03-08 03:00:10"), False),
        ((3, 0, 10), at("2026-03-08 03:00:10"), True),
    ], at("2026-03-08 03:00:00"))


@scenario(fake_time=FakeTime("2026-11-01 01:59:48", NEW_YORK))
def picked_end_across_the_autumn_night(clock):
    """A time the night shows twice ends at its first showing still ahead:
    before 02:00 EDT that of 01:59:58 is the EDT one, while 01:00:10 EDT is
    past and 01:00:10 EST to come."""
    at = clock.fake_time.instant
    picked_ends_across(clock, [
        ((1, 59, 58), at("2026-11-01 01:59:58"), False),
        ((1, 0, 10), at("2026-11-01 01:00:10", fold=1), True),
    ], at("2026-11-01 01:00:00", fold=1))


@scenario(fake_time=FakeTime("9999-12-31 23:59:55", "UTC"))
def failing_tick_box_comes_back_until_the_window_closes(clock):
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
    expect_equal("Edit1 under the box", clock.clock(), f"{PM} 11:59:59")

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
        expect_equal("boxes open", len(clock.box_windows()), 1)
        time.sleep(0.05)

    close_and_expect_exit_code_0(clock)
    expect_equal("windows left", clock.box_windows(), [])


# --- Wayland -------------------------------------------------------------------

def socket_inodes(pid):
    inodes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(int(target[8:-1]))
    return inodes


def connected_to(pid, path):
    """Whether process pid holds a connection to the Unix socket path: the
    server's end of it carries the path, and its peer is one of pid's
    sockets (from the kernel's socket table, through ss)."""
    mine = socket_inodes(pid)
    table = subprocess.run(["ss", "-x", "-H"], capture_output=True, text=True, check=True).stdout
    for row in table.splitlines():
        # Netid State Recv-Q Send-Q Local-Address Local-Inode Peer-Address Peer-Inode
        fields = row.split()
        if len(fields) >= 8 and fields[4] == path and int(fields[7]) in mine:
            return True
    return False


@scenario(display=session.WAYLAND)
def wayland_client_ticks_and_counts_down(clock):
    """Under Weston with no X server: the window is a Wayland client of the
    compositor, its controls carry their accessible names (Clock finds each
    by it), Edit1 ticks, and a countdown typed and started through AT-SPI
    counts down."""
    pid = clock.process.pid
    with open(f"/proc/{pid}/environ", "rb") as f:
        names = {entry.split(b"=", 1)[0] for entry in f.read().split(b"\0")}
    assert b"DISPLAY" not in names, "the program was given an X display"
    compositor = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
    assert connected_to(pid, compositor), f"the program holds no connection to {compositor}"
    window_shows_the_clock(clock)
    typed_duration_counts_down_then_up(clock)


# --- no display -----------------------------------------------------------------

def free_x_display():
    """A display number no X server listens on."""
    with open("/proc/net/unix") as f:
        table = f.read()
    for n in range(90, 1000):
        socket_path = f"/tmp/.X11-unix/X{n}"
        if not (os.path.exists(socket_path) or os.path.exists(f"/tmp/.X{n}-lock")
                or f"@{socket_path}\n" in table):
            return f":{n}"
    raise RuntimeError("no free X display number")


def without_platform_plugins(program, folder):
    """A copy of program whose Qt looks for its plugins in an empty folder."""
    plugins = os.path.join(folder, "plugins")
    os.makedirs(os.path.join(plugins, "platforms"))
    with open(os.path.join(folder, "qt.conf"), "w") as f:
        f.write(f"[Paths]\nPlugins={plugins}\n")
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    return copy


def start_without_display(program, env, timeout=10):
    base = {"PATH": os.environ["PATH"], "HOME": os.environ["HOME"], "LANG": "C.UTF-8"}
    try:
        done = subprocess.run([program], env=dict(base, **env), capture_output=True, timeout=timeout,
                              cwd=os.environ["HOME"])
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running after {timeout} s") from None
    return done.returncode, done.stderr.decode("utf-8", "replace")


@scenario(display=session.NO_DISPLAY)
def no_display_ends_with_one_line_and_status_1(program):
    """Wherever Qt finds no display, the program says in one line what is
    missing and how to give it, and exits with status 1: no abort, no core,
    none of Qt's own lines and no advice to reinstall."""
    runtime = os.environ["XDG_RUNTIME_DIR"]  # the run's own, empty: no compositor in it
    nowhere = free_x_display()
    plugins = tempfile.mkdtemp(dir=runtime)
    cases = [
        # (case, program, environment beyond PATH, HOME and LANG, what the line names)
        ("nothing set", program, {}, ["neither DISPLAY", "WAYLAND_DISPLAY", "set DISPLAY"]),
        ("DISPLAY names no X server", program, {"DISPLAY": nowhere},
         [f"X display {nowhere} that DISPLAY names", "set DISPLAY to a running one"]),
        ("QT_QPA_PLATFORM=xcb without DISPLAY", program,
         {"QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-gone"},
         ["DISPLAY is not set", "set DISPLAY"]),
        ("QT_QPA_PLATFORM=wayland, no compositor", program,
         {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime},
         ["asks for Wayland", f"no compositor can be reached at {runtime}/wayland-0", "set WAYLAND_DISPLAY"]),
        ("QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY names no compositor", program,
         {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-gone"},
         [f"{runtime}/wayland-gone, which WAYLAND_DISPLAY names"]),
        # libwayland says so itself, past Qt, on its way to the failure.
        ("QT_QPA_PLATFORM=wayland without XDG_RUNTIME_DIR", program, {"QT_QPA_PLATFORM": "wayland"},
         ["XDG_RUNTIME_DIR", "is not set", "set XDG_RUNTIME_DIR"]),
        # Qt tries Wayland first, then X11: both are missing.
        ("WAYLAND_DISPLAY names no compositor, no DISPLAY", program,
         {"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-gone"},
         [f"{runtime}/wayland-gone", "DISPLAY is not set"]),
        ("QT_QPA_PLATFORM names no platform", program, {"QT_QPA_PLATFORM": "nosuch", "DISPLAY": nowhere},
         ['"nosuch"', "unset QT_QPA_PLATFORM"]),
        ("Wayland plugin missing", without_platform_plugins(program, plugins),
         {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime}, ["install qt6-wayland"]),
    ]
    failed = []
    for case, started, env, named in cases:
        status, err = start_without_display(started, env)
        lines = err.splitlines()
        problems = []
        if status != 1:
            problems.append(f"killed by signal {-status}" if status < 0 else f"exit status {status}")
        if len(lines) != 1 or not err.endswith("\n"):
            problems.append(f"{len(lines)} lines on stderr")
        if "reinstall" in err.lower():
            problems.append("advice to reinstall")
        if not err.startswith(f"{os.path.basename(program)}: "):
            problems.append("no program name first")
        problems += [f"no {n!r}" for n in named if n not in err]
        if problems:
            failed.append(f"{case}: {', '.join(problems)}; stderr: {err!r}")
    assert not failed, "\n  ".join(["starts without a display:"] + failed)


@scenario(display=session.NO_DISPLAY)
def start_up_lines_shown_once_the_display_is_up(program):
    """What Qt prints while its platform starts is held back in case the
    start fails, and shown once it is up."""
    env = {"PATH": os.environ["PATH"], "HOME": os.environ["HOME"], "LANG": "C.UTF-8",
           "XDG_RUNTIME_DIR": os.environ["XDG_RUNTIME_DIR"], "QT_QPA_PLATFORM": "offscreen",
           "QT_LOGGING_RULES": "qt.qpa.plugin.debug=true"}
    process = session.spawn([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown = []

    def read_lines():
        os.set_blocking(process.stderr.fileno(), False)
        chunk = process.stderr.read()
        if chunk:
            shown.append(chunk.decode("utf-8", "replace"))
        return "init_platform called" in "".join(shown)
    try:
        end = time.monotonic() + 10
        while not read_lines():
            assert process.poll() is None, f"the program ended with {process.returncode}: {''.join(shown)!r}"
            assert time.monotonic() < end, f"no start-up line from Qt after 10 s: {''.join(shown)!r}"
            time.sleep(0.05)
    finally:
        process.kill()
        process.wait()


# --- the zone set anew while the clock runs -------------------------------------

SEOUL = "Asia/Seoul"
ZONEINFO = "/usr/share/zoneinfo"


class ZoneOfItsOwn:
    """The program in a mount namespace of its own with TZ unset, so that its
    zone is its /etc/localtime, which the scenario sets anew while it runs;
    the machine's stays as it is. The zone file is mounted over
    /etc/localtime, or (symlink=True) /etc/localtime is a symlink in an
    overlay over /etc, replaced as timedatectl does: a new symlink renamed
    over it."""

    def __init__(self, zone, symlink=False):
        self.first = zone
        self.symlink = symlink

    def command(self, program):
        if self.symlink:
            layers = tempfile.mkdtemp(dir=os.environ["XDG_RUNTIME_DIR"])  # the run's: removed after it
            setup = (f"mkdir {layers}/upper {layers}/work && mount -t overlay overlay"
                     f" -o lowerdir=/etc,upperdir={layers}/upper,workdir={layers}/work /etc"
                     ' && ln -sfn "$1" /etc/localtime')
        else:
            setup = 'mount --bind "$1" /etc/localtime'
        return ["unshare", "-m", "--propagation", "private", "sh", "-c", f'{setup} && exec "$2"', "sh",
                os.path.join(ZONEINFO, self.first), program]

    def set(self, pid, zone):
        """Sets the zone of process pid's namespace anew."""
        if self.symlink:
            script = 'ln -s "$1" /etc/.localtime-new && mv -T /etc/.localtime-new /etc/localtime'
        else:
            script = 'mount --bind "$1" /etc/localtime'
        subprocess.run(["nsenter", "-t", str(pid), "-m", "sh", "-c", script, "sh", os.path.join(ZONEINFO, zone)],
                       check=True, timeout=5)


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


@scenario(zone=ZoneOfItsOwn(SEOUL))
def zone_file_mounted_anew_while_running(clock):
    """New York's zone file mounted over Seoul's: the mount table tells."""
    zone_set_anew(clock, follow_to_the_end=True)


@scenario(zone=ZoneOfItsOwn(SEOUL, symlink=True))
def zone_symlink_replaced_while_running(clock):
    """/etc/localtime replaced by a symlink to New York's zone, as
    timedatectl does: the folder tells."""
    zone_set_anew(clock, follow_to_the_end=False)
# --- window managers and compositors -------------------------------------------

def sway_view(pid):
    """The view of process pid in sway's tree, or None."""
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, text=True,
                                     check=True, timeout=5).stdout)
    todo = [tree]
    while todo:
        node = todo.pop()
        if node.get("pid") == pid:
            return node
        todo += node.get("nodes", []) + node.get("floating_nodes", [])
    return None


@scenario(display=session.SWAY)
def tiled_window_keeps_its_tile(clock):
    """Under a tiling compositor the window takes the tile it is given and
    keeps it: 2 s after it opens it is as large as its tile."""
    opened = time.monotonic()
    pid = clock.process.pid
    clock.dt.wait_for("the window's tile", lambda: sway_view(pid))
    time.sleep(max(0.0, opened + 2 - time.monotonic()))
    rect = sway_view(pid)["window_rect"]
    tile = (rect["width"], rect["height"])
    assert tile[0] > 286 and tile[1] > 163, f"sway gave the window no tile larger than its design: {tile}"
    expect_equal("the window's size 2 s after it opened", clock.dt.size(clock.window), tile)


def outer_size(clock):
    """The main window's size with the window manager's frame."""
    left, right, top, bottom = clock.x.frame_extents(clock.xwindow)
    geometry = clock.xwindow.get_geometry()
    return geometry.width + left + right, geometry.height + top + bottom


@scenario(display=session.OPENBOX)
def floating_window_keeps_its_designed_size(clock):
    """Under a window manager that frames windows and lets them float, the
    window's outer size, frame included, is the designed 286 x 163."""
    designed = (286, 163)
    end = time.monotonic() + 2
    while outer_size(clock) != designed and time.monotonic() < end:
        time.sleep(0.05)
    expect_equal("the size with the frame", outer_size(clock), designed)


def raise_error_box(clock):
    """An hour the clock refuses, and 시작: its error box."""
    clock.type_field(0, "24")
    clock.dt.click(clock.button)
    return error_box(clock, "hours '24'", "'24:00:00' is not a valid time.")


@scenario(display=session.OPENBOX)
def error_box_is_modal_and_comes_back_with_its_window(clock):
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
    expect_equal("the window the box is transient for", x.transient_for(xbox), clock.xwindow.id)
    assert dt.has_state(box, dt.pyatspi.STATE_MODAL), "AT-SPI: the box is not modal"
    expect_equal("AT-SPI: the box's description", dt.description(box), "")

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


@scenario(display=session.OPENBOX)
def closing_the_window_under_an_error_box_ends_with_status_0(clock):
    """The window manager's close of the main window (a taskbar's Close)
    while an error box is open ends the program with exit code 0."""
    raise_error_box(clock)
    clock.x.request_close(clock.xwindow)
    try:
        code = clock.process.wait(timeout=3)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program still runs 3 s after the window manager closed its window") from None
    expect_equal("exit code", code, 0)


# --- what desktops show of the window ---------------------------------------------

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)  # title bars to software centres


@scenario
def window_icon_comes_in_every_size_desktops_show(clock):
    """The window carries its icon in every size desktops show, each one
    drawn (pixels that are not transparent), so that none is scaled up."""
    images = clock.x.icon_images(clock.xwindow)
    expect_equal("the icon's sizes", sorted((w, h) for w, h, _ in images), [(s, s) for s in ICON_SIZES])
    for width, _, pixels in images:
        assert any(p >> 24 for p in pixels), f"the {width}-pixel icon is blank"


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

# --- a window nobody sees --------------------------------------------------------

def iconic(clock):
    """Whether the window manager holds the window minimised, and it is
    unmapped."""
    return (clock.x.windows.wm_state(clock.xwindow) == xwindows.ICONIC_STATE
            and clock.xwindow.get_attributes().map_state == clock.dt.X.IsUnmapped)


def wakeups_per_second(pid, seconds):
    before = procfs.context_switches(pid)
    time.sleep(seconds)
    return (procfs.context_switches(pid) - before) / seconds


def expect_texts_right(clock, end_earliest, end_latest, seen):
    """Reads Edit1 and the fields once over AT-SPI: Edit1 shows the time of
    now and the fields the time left to an end from end_earliest to
    end_latest, each within LAG. Adds what each showed to seen (runs of
    the same once) and returns the reading's time."""
    dt = clock.dt
    before = time.time()
    shown, fields = clock.clock(), clock.field_texts()
    after = time.time()
    texts = clock_texts_between(before - LAG, after)
    assert shown in texts, f"Edit1 shows {shown!r} at {clock_text(after)!r}"
    wanted = remaining_between(end_earliest - after - 0.002, end_latest - before + LAG + 0.002)
    assert fields in wanted, f"fields {fields} {end_latest - after:+.2f} s before the end; " \
                             f"expected {' or '.join(map(str, sorted(wanted)))}"
    for kind, value in (("clock", shown), ("fields", fields)):
        if not seen[kind] or seen[kind][-1] != value:
            seen[kind].append(value)
    dt.pump()
    return after


def seconds_of(text):
    """The seconds since midnight of a clock text 오전/오후 h:mm:ss."""
    designator, hms = text.split()
    h, m, s = (int(x) for x in hms.split(":"))
    return (h % 12 + (12 if designator == "오후" else 0)) * 3600 + m * 60 + s


@scenario(display=session.OPENBOX)
def minimised_window_keeps_every_text_right(clock):
    """Minimised by the window manager, the window wakes about once a second
    where it woke a hundred times, and still Edit1 and the remaining-time
    fields read over AT-SPI move on every second, none skipped, each right;
    restored, every text is right at once and the window wakes as often
    as before."""
    dt, pid = clock.dt, clock.process.pid
    shown_rate = wakeups_per_second(pid, 1.0)
    clock.type_field(2, "06")
    # Pressed half way through a second, so that the fields move on half a
    # second away from Edit1. The press takes the time of the last tick.
    time.sleep((1.5 - time.time() % 1) % 1)
    before = time.time()
    dt.press(clock.button)
    after = time.time()
    dt.wait_for(f"the caption {STOP!r}", lambda: clock.caption() == STOP)
    end = (before - LAG + 6, after + 6)

    dt.xdotool("windowminimize", str(clock.xwindow.id))
    dt.wait_for("the window minimised", lambda: iconic(clock))
    hidden_rate = wakeups_per_second(pid, 1.0)
    seen = {"clock": [], "fields": []}
    until = time.time() + 4.2  # through the end and on
    while expect_texts_right(clock, *end, seen) < until:
        time.sleep(0.05)
    assert iconic(clock), "the window came back while it was read"
    clocks = [seconds_of(t) for t in seen["clock"]]
    assert len(clocks) >= 4 and all(b - a == 1 for a, b in zip(clocks, clocks[1:])), \
        f"Edit1 minimised showed {seen['clock']}: not a second each"
    left = [int(h) * 3600 + int(m) * 60 + int(s) for h, m, s in seen["fields"]]
    assert len(left) >= 4 and all(abs(b - a) == 1 for a, b in zip(left, left[1:])), \
        f"the fields minimised showed {seen['fields']}: not a second each"
    assert hidden_rate < shown_rate / 5, \
        f"minimised the program woke {hidden_rate:.0f} times a second, shown {shown_rate:.0f}"

    dt.xdotool("windowactivate", str(clock.xwindow.id))
    dt.wait_for("the window restored", lambda: not iconic(clock) and
                clock.xwindow.get_attributes().map_state == dt.X.IsViewable)
    expect_texts_right(clock, *end, seen)
    expect_equal("caption", clock.caption(), STOP)
    picker = clock_texts_between(*end)
    assert dt.text(clock.picker) in picker, f"종료시간 shows {dt.text(clock.picker)!r}, not the end"
    restored_rate = wakeups_per_second(pid, 1.0)
    assert restored_rate > shown_rate / 2, \
        f"restored the program woke {restored_rate:.0f} times a second, shown {shown_rate:.0f}"


def run_inner(program, name):
    played = SCENARIOS[name]
    clock = None
    try:
        if played.display == session.NO_DISPLAY:
            played.play(program)
        else:
            import desktop
            desktop.start_accessibility_bus()
            if played.display in (session.X11, session.OPENBOX):
                clock = XClock(desktop, program, played.fake_time, played.zone)
            else:
                clock = Clock(desktop, program, "wayland", played.fake_time, played.zone)
            played.play(clock)
    except AssertionError as failure:
        print(f"FAIL {name}: {failure}", file=sys.stderr)
        return 1
    finally:
        if clock is not None and clock.process.poll() is None:
            clock.process.kill()
            clock.process.wait()
    print(f"PASS {name}")
    return 0


def usage(argv0, problem):
    print(f"{argv0}: {problem}\nusage: {argv0} PROGRAM SCENARIO | --list | --check NAME...\n"
          f"scenarios: {', '.join(SCENARIOS)}", file=sys.stderr)
    return 2


def check(names):
    untested = [n for n in SCENARIOS if n not in names]
    unknown = [n for n in names if n not in SCENARIOS]
    for n in untested:
        print(f"scenario {n} has no ctest test: build again, which configures anew", file=sys.stderr)
    for n in unknown:
        print(f"ctest runs {n}, which is no scenario", file=sys.stderr)
    return 1 if untested or unknown else 0


def main(argv):
    if argv[1:] == ["--list"]:
        for name, played in SCENARIOS.items():
            print(name, played.display)
        return 0
    if argv[1:2] == ["--check"]:
        return check(argv[2:])
    if len(argv) == 4 and argv[1] == "--inner":
        return run_inner(argv[2], argv[3])
    if len(argv) != 3:
        return usage(argv[0], "a program and one scenario, please")
    if argv[2] not in SCENARIOS:
        return usage(argv[0], f"no scenario called {argv[2]!r}")
    missing = missing_tools(SCENARIOS[argv[2]])
    if missing:
        print(f"SKIP {argv[2]}: not installed: {', '.join(missing)} (scripts/setup installs them)")
        return SKIPPED
    program = os.path.abspath(argv[1])
    return session.run_outer([sys.executable, os.path.abspath(__file__), "--inner", program, argv[2]],
                             timeout=WHOLE_RUN_LIMIT, display=SCENARIOS[argv[2]].display)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
