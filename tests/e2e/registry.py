"""The scenarios by name, and how one is played: @scenario registers a
function of a module of scenarios/ under its own name; run_inner plays it
inside the session, play starts that session around it."""

import importlib.util
import os
import shutil
import sys

import session
from driver import Clock, XClock
from own_time import LIBFAKETIME

# Seconds: a start of up to 20 s on a loaded machine, then the scenario. The
# ctest timeout lies above it, so clean-up gets its turn.
WHOLE_RUN_LIMIT = 80
SKIPPED = 77  # the exit code of a scenario not played; its ctest test's SKIP_RETURN_CODE

SCENARIOS = {}  # name -> Scenario, in the order they are registered


class Scenario:
    def __init__(self, play, display, fake_time, zone=None, environment=None):
        self.play = play
        self.display = display  # session.X11, OPENBOX, KWIN, WAYLAND, SWAY or NO_DISPLAY
        self.fake_time = fake_time  # the program's own clock, or None for the real one
        self.zone = zone  # the program's own /etc/localtime, or None for the machine's
        self.environment = environment or {}  # the program's, beyond what every run gives it


def scenario(fn=None, *, display=session.X11, fake_time=None, zone=None, environment=None):
    """Makes fn the scenario of its own name, played with a display server
    of the kind `display`: on X11 and Wayland fn gets the running Clock, with
    no display the program's file. With a FakeTime the program runs on that
    clock; with a ZoneOfItsOwn, in that zone; with an environment (such as
    a locale), with those variables set."""
    def register(fn):
        if fn.__name__ in SCENARIOS:
            raise RuntimeError(f"two scenarios called {fn.__name__}")
        SCENARIOS[fn.__name__] = Scenario(fn, display, fake_time, zone, environment)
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
                session.KWIN: ["Xvfb", "kwin_x11", "xdotool"],
                session.WAYLAND: ["weston", "ss"], session.SWAY: ["sway", "swaymsg", "setpriv"]
                }.get(played.display, []) + ["dbus-run-session", "dbus-daemon"]
    if played.zone:
        commands += ["unshare", "nsenter", "mount"]
    missing = [c for c in commands if shutil.which(c) is None]
    files = [session.AT_SPI_BUS_LAUNCHER] + ([LIBFAKETIME] if played.fake_time else [])
    missing += [f for f in files if not os.path.exists(f)]
    missing += [f"Python's {m}" for m in ("gi", "pyatspi", "Xlib") if importlib.util.find_spec(m) is None]
    return missing


def run_inner(program, name):
    played = SCENARIOS[name]
    clock = None
    try:
        if played.display == session.NO_DISPLAY:
            played.play(program)
        else:
            import desktop
            desktop.start_accessibility_bus()
            if played.display in session.X_DISPLAYS:
                clock = XClock(desktop, program, played.fake_time, played.zone, played.environment)
            else:
                clock = Clock(desktop, program, "wayland", played.fake_time, played.zone, played.environment)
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


def play(inner, program, name):
    """Plays scenario name with program in a session of its own, through
    the command inner (which takes --inner PROGRAM NAME); returns the exit
    code, SKIPPED when the machine lacks what the scenario needs."""
    missing = missing_tools(SCENARIOS[name])
    if missing:
        print(f"SKIP {name}: not installed: {', '.join(missing)} (scripts/setup installs them)")
        return SKIPPED
    program = os.path.abspath(program)
    return session.run_outer(inner + ["--inner", program, name],
                             timeout=WHOLE_RUN_LIMIT, display=SCENARIOS[name].display)
