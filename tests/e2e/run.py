#!/usr/bin/python3
"""End-to-end tests of the clock, driven from outside the program.

    /usr/bin/python3 run.py PROGRAM SCENARIO
    /usr/bin/python3 run.py --list
    /usr/bin/python3 run.py --check NAME...

Each run starts its own X server, session bus and accessibility bus, starts
PROGRAM in them, plays SCENARIO and stops everything again. Exit code 0 when
the scenario passed, 2 for a scenario that does not exist.

A scenario is a function marked @scenario below; that is the only list of
them. --list prints their names, one a line, and CMake makes a ctest test of
each from it; --check fails unless NAME... are exactly the scenarios.
"""

import os
import subprocess
import sys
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
    """The running program, its window and its controls."""

    def __init__(self, desktop, program):
        self.dt = desktop
        self.process = session.spawn([program], env=desktop.program_environment())
        self.x = desktop.XServer()
        # The title bar carries the application's title after the caption,
        # as the taskbar entry shows it.
        self.xwindow = self.x.window(self.process.pid, X_TITLE)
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
        self.dt.type_into(self.xwindow.id, self.fields[index], keys)
        self.dt.wait_for(f"field {index + 1} to read {keys!r}",
                         lambda: self.dt.text(self.fields[index]) == keys)

    def press_button(self, expect_caption):
        self.dt.click(self.button)
        self.dt.wait_for(f"the caption {expect_caption!r}", lambda: self.caption() == expect_caption)

    def message_boxes(self):
        return [w for w in self.dt.top_level_windows(self.app) if self.dt.name(w) != "Form1"]

    def close(self):
        self.x.close(self.xwindow)


SCENARIOS = {}  # name -> function, in the order they are defined


def scenario(fn):
    """Makes fn the scenario of its own name."""
    if fn.__name__ in SCENARIOS:
        raise RuntimeError(f"two scenarios called {fn.__name__}")
    SCENARIOS[fn.__name__] = fn
    return fn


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


def run_inner(program, scenario):
    import desktop
    desktop.start_accessibility_bus()
    clock = None
    try:
        clock = Clock(desktop, program)
        SCENARIOS[scenario](clock)
    except AssertionError as failure:
        print(f"FAIL {scenario}: {failure}", file=sys.stderr)
        return 1
    finally:
        if clock is not None and clock.process.poll() is None:
            clock.process.kill()
            clock.process.wait()
    print(f"PASS {scenario}")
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
        print("\n".join(SCENARIOS))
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
                             timeout=WHOLE_RUN_LIMIT)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
