#!/usr/bin/python3
"""End-to-end tests of the clock, driven from outside the program.

    /usr/bin/python3 run.py PROGRAM SCENARIO
    /usr/bin/python3 run.py --list
    /usr/bin/python3 run.py --check NAME...

Each run starts its own display server (Xvfb, or a headless Weston with no X
server at all), session bus and accessibility bus, starts PROGRAM in them,
plays SCENARIO and stops everything again; the scenarios of a start without
a display start no server. Exit code 0 when the scenario passed, 2 for a
scenario that does not exist.

A scenario is a function marked @scenario below; that is the only list of
them. --list prints each one's name and display server, one a line, and
CMake makes a ctest test of each from it; --check fails unless NAME... are
exactly the scenarios.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keeps the source folder clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import session  # noqa: E402

WHOLE_RUN_LIMIT = 50  # seconds; the ctest timeout is above it, so clean-up gets its turn

# Accessible names of the window's controls.
CLOCK, END_TIME, REMAINING = "현재시간", "종료시간", "남은시간"
HOURS, MINUTES, SECONDS = "시간", "분", "초"
START, STOP = "시작", "종료"


def clock_text(t):
    """The Korean clock text of a local time: 오전/오후, then h:mm:ss."""
    tm = time.localtime(t)
    hour = tm.tm_hour % 12 or 12
    return f"{'오전' if tm.tm_hour < 12 else '오후'} {hour}:{tm.tm_min:02}:{tm.tm_sec:02}"


def clock_texts_between(start, end):
    """Every clock text from start to end (seconds since the epoch)."""
    return {clock_text(t) for t in (start, *range(int(start) + 1, int(end) + 1), end)}


X_TITLE = "Form1 \u2014 Countdown"

# How far Edit1 may lag behind the clock: a tick or two on a loaded machine.
LAG = 0.3


class Clock:
    """The running program, its window and its controls, seen and driven
    through AT-SPI alone, as on any display server."""

    def __init__(self, desktop, program, platform):
        self.dt = desktop
        self.process = session.spawn([program], env=desktop.program_environment(platform))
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

    def __init__(self, desktop, program):
        super().__init__(desktop, program, "xcb")
        self.x = desktop.XServer()
        # The title bar carries the application's title after the caption,
        # as the taskbar entry shows it.
        self.xwindow = self.x.window(self.process.pid, X_TITLE)

    def enter(self, field, keys):
        self.dt.type_into(self.xwindow.id, field, keys)

    def push(self, button):
        self.dt.click(button)

    def close(self):
        self.x.close(self.xwindow)


SCENARIOS = {}  # name -> Scenario, in the order they are defined


class Scenario:
    def __init__(self, play, display):
        self.play = play
        self.display = display  # session.X11, WAYLAND or NO_DISPLAY


def scenario(fn=None, *, display=session.X11):
    """Makes fn the scenario of its own name, played with a display server
    of the kind `display`: on X11 and Wayland fn gets the running Clock, with
    no display the program's file."""
    def register(fn):
        if fn.__name__ in SCENARIOS:
            raise RuntimeError(f"two scenarios called {fn.__name__}")
        SCENARIOS[fn.__name__] = Scenario(fn, display)
        return fn
    return register(fn) if fn else register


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


@scenario
def rejected_duration_shows_one_error(clock):
    """A duration StrToTime refuses gives one error box under the title and
    leaves the countdown stopped."""
    dt = clock.dt
    for hours, message in REJECTED_DURATIONS:
        case = f"hours {hours!r}"
        clock.type_field(0, hours)
        dt.click(clock.button)
        box = dt.wait_for(f"{case}: an error box", lambda: next(iter(clock.message_boxes()), None))
        expect_equal(f"{case}: title of the box", dt.name(box), "Countdown")
        texts = [a for a in dt.descendants(box) if dt.name(a) == message or dt.text(a) == message]
        assert texts, f"{case}: no {message!r} in the box"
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


def run_inner(program, name):
    played = SCENARIOS[name]
    clock = None
    try:
        if played.display == session.NO_DISPLAY:
            played.play(program)
        else:
            import desktop
            desktop.start_accessibility_bus()
            if played.display == session.X11:
                clock = XClock(desktop, program)
            else:
                clock = Clock(desktop, program, "wayland")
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
    program = os.path.abspath(argv[1])
    return session.run_outer([sys.executable, os.path.abspath(__file__), "--inner", program, argv[2]],
                             timeout=WHOLE_RUN_LIMIT, display=SCENARIOS[argv[2]].display)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
