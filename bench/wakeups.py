#!/usr/bin/python3
"""Wake-ups and CPU time a second of the clock beside its floors, shown and
hidden, on X11 and on Wayland, with accessibility on.

Each run starts, one after the other, the desktop sessions the end-to-end
tests start (tests/e2e/session.py: its own display server and session bus,
the AT-SPI bus; the programs with Qt's accessibility on): Xvfb with openbox,
a headless Weston, a headless sway, and GNOME's Mutter, the programs on
X11 through Xwayland there and the countdown on Wayland too. In each, all programs run at once on
the one display and are sampled over the same whole seconds:
- floor: a bare Qt window with an empty 10 ms timer;
- one text: a bare Qt window whose time of day is written at each whole
  second by a single-shot timer aimed at it;
- two texts: the same, its seconds written too, at each half second;
- countdown, and with --before the clock as it was;
- under Mutter, the countdown on Wayland, whose limit is the countdown's
  on X11 beside it.

The clocks are first stopped, then counting down to an end half a second
off the clock's seconds (stopped and started again half way through a
second), so that Edit1 and the fields each change once a second, half a
second apart, as the two-text floor's texts do. The focus is on Button1 and
on no floor's line edit, so no caret blinks; one case moves it into a field
of the countdown, and into the two-text floor's seconds, to show the
caret's blink apart. Hidden: under openbox minimised through the window
manager, under sway on another workspace (a Weston window cannot be
minimised from outside), sampled from SETTLE seconds after.

Wake-ups are the context switches of all threads, voluntary and
involuntary; CPU time the threads' schedstat (measure.ProcessMeter). Prints
a Markdown table of the medians over the runs, with the countdown's goals
(goals()) met or missed.
"""

import argparse
import json
import os
import statistics
import sys
import tempfile
import time
from collections import namedtuple

sys.dont_write_bytecode = True  # keeps the source folders clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import measure  # noqa: E402
import session  # noqa: E402
from sway import sway_view, swaymsg  # noqa: E402
from words import START, STOP  # noqa: E402

# The columns, in order; the floors' arguments after the floor program.
FLOOR, ONE_TEXT, TWO_TEXTS, COUNTDOWN, BEFORE = (
    "floor, 10 ms timer", "one text a second", "two texts, at the second and the half", "countdown", "before")
FLOORS = {FLOOR: [], ONE_TEXT: ["--texts", "1"], TWO_TEXTS: ["--texts", "2"]}

# The cases, in the order they are played in a session and printed.
STOPPED, COUNTING, CARET, HIDDEN = "shown, stopped", "shown, counting", \
    "shown, counting, the focus in a field (its caret blinks)", "hidden, counting"
Run = namedtuple("Run", "display platform name cases")
# Each run: its session's display server, Qt's platform there, its name in
# the table, the cases it plays.
RUNS = {
    "openbox": Run(session.OPENBOX, "xcb", "openbox (X11)", (STOPPED, COUNTING, CARET, HIDDEN)),
    "weston": Run(session.WAYLAND, "wayland", "Weston (Wayland)", (STOPPED, COUNTING)),
    "sway": Run(session.SWAY, "wayland", "sway (Wayland)", (HIDDEN,)),
    "mutter": Run(session.GNOME, "xcb", "Mutter (X11 through Xwayland)", (STOPPED, COUNTING)),
}
# The countdown on Wayland beside the one on X11, where the run has both.
ON_WAYLAND = "countdown on Wayland"
BESIDE_X11 = {"mutter"}
HIDDEN_AS = {session.OPENBOX: "minimised", session.SWAY: "on another workspace"}

# Qt's own timers fire a few times some 20 to 30 s after a window is
# hidden, then no more: a window hidden for an afternoon pays what follows.
SETTLE = 30
# What a newly started window does once (its frame fitted, its accessible
# tree registered) is over by then.
STARTED = 3

# The changes a second the window shows in a case, and the floor that shows
# as many.
CHANGES = {STOPPED: 1, COUNTING: 2, HIDDEN: 2}
FLOOR_OF = {STOPPED: ONE_TEXT, COUNTING: TWO_TEXTS, HIDDEN: TWO_TEXTS}
# On X11 the countdown wakes once for each change it shows, give or take
# this many a second; hidden, once for each change.
X11_SLACK = 0.3


def goals(display, case, median):
    """The countdown's goals in a case, each as (what, met); median(column,
    key) gives a figure of the case."""
    if case not in CHANGES:
        return []
    wakes, cpu = median(COUNTDOWN, "wakes"), median(COUNTDOWN, "cpu")
    floor_wakes, floor_cpu = median(FLOOR_OF[case], "wakes"), median(FLOOR_OF[case], "cpu")
    if case == HIDDEN:
        return [(f"≤ {CHANGES[case]}", wakes <= CHANGES[case])]
    if display == session.OPENBOX:
        out = [(f"≤ {CHANGES[case] + X11_SLACK:g}", wakes <= CHANGES[case] + X11_SLACK)]
        if case == COUNTING:
            out.append(("CPU ≤ floor's", cpu <= floor_cpu))
        return out
    # Each change costs a Wayland client Qt's answers to the compositor's.
    return [(f"≤ floor's {floor_wakes:.1f}", wakes <= floor_wakes), ("CPU ≤ floor's", cpu <= floor_cpu)]

Measured = namedtuple("Measured", "meter server")  # as measure.sample takes them


# --- inside a session ---------------------------------------------------------

class Floor:
    """A floor program, up to its accessible window and line edits."""

    def __init__(self, dt, argv, platform):
        # As the clock does: the GTK that Qt's GTK 3 theme starts under GNOME
        # would register an empty accessible application beside Qt's.
        env = dict(dt.program_environment(platform), NO_AT_BRIDGE="1")
        self.process = session.spawn(argv, env=env)
        app = dt.find_application(self.process.pid)
        self.window = dt.window_named(app, "floor")
        self.fields = [a for a in dt.descendants(self.window) if dt.role(a) == dt.pyatspi.ROLE_TEXT]


def press_all(dt, clocks, caption):
    for clock in clocks:
        dt.press(clock.button)
    for clock in clocks:
        dt.wait_for(f"the caption {caption!r}", lambda c=clock: c.caption() == caption)


def start_counting(dt, clocks):
    """Starts the clocks, then stops them half way through a second and
    starts them again: the picker then holds the stop's time, milliseconds
    and all, so that the fields move on half a second away from Edit1."""
    press_all(dt, clocks, STOP)
    time.sleep(1 + (1.5 - time.time() % 1) % 1)
    press_all(dt, clocks, START)
    press_all(dt, clocks, STOP)


def hide(display, dt, processes):
    """Minimises the processes' windows through openbox, or moves their
    views to another workspace of sway."""
    if display == session.OPENBOX:
        import xwindows
        x = dt.XClient()
        for p in processes:
            window = dt.wait_for("the X window", lambda: next(iter(x.windows.of_process(p.pid)), None))
            dt.minimise(window.id)
            dt.wait_for("the window minimised", lambda: x.windows.wm_state(window) == xwindows.ICONIC_STATE)
    else:
        for p in processes:
            swaymsg(f"[pid={p.pid}] move container to workspace number 2")
            dt.wait_for("the view on another workspace", lambda: not sway_view(p.pid)["visible"])


def focus(dt, process, control):
    """Gives the process's window the keyboard and control the focus."""
    x = dt.XClient()
    window = next(iter(x.windows.of_process(process.pid)))
    dt.focus(window.id, control)


def rates(processes, seconds):
    """The wake-ups and CPU ms a second of each process, over the same
    whole seconds."""
    figures, _ = measure.sample([Measured(measure.ProcessMeter(p.pid), None) for p in processes], seconds)
    return [dict(wakes=f["wakes"], cpu=f["cpu"] / 60, preempted=f["preempted"]) for f in figures]


def play(run, config, out):
    """Plays the run's cases; writes {case: {column: figures}} to out."""
    import desktop as dt
    import driver
    dt.start_accessibility_bus()
    display, platform = RUNS[run].display, RUNS[run].platform
    listed = config["programs"] + ([[ON_WAYLAND, config["countdown"]]] if run in BESIDE_X11 else [])
    names, programs = [], []
    for name, argv in listed:
        names.append(name)
        programs.append(Floor(dt, argv, platform) if name in FLOORS else
                        driver.Clock(dt, argv[0], "wayland" if name == ON_WAYLAND else platform))
    processes = [p.process for p in programs]
    clocks = [p for n, p in zip(names, programs) if n not in FLOORS]
    seconds = config["seconds"]
    figures = {}
    time.sleep(STARTED)
    for case in RUNS[run].cases:
        if case != STOPPED and clocks[0].caption() != STOP:
            start_counting(dt, clocks)
            time.sleep(1)
        if case in (STOPPED, COUNTING):
            figures[case] = dict(zip(names, rates(processes, seconds)))
        elif case == CARET:
            # One window at a time has the keyboard, and so a blinking caret.
            figures[case] = {}
            for name, field in ((COUNTDOWN, programs[names.index(COUNTDOWN)].fields[2]),
                                (TWO_TEXTS, programs[names.index(TWO_TEXTS)].fields[1])):
                focus(dt, processes[names.index(name)], field)
                figures[case][name] = rates(processes, seconds)[names.index(name)]
            clock = programs[names.index(COUNTDOWN)]
            focus(dt, clock.process, clock.button)
        elif case == HIDDEN:
            hide(display, dt, processes)
            time.sleep(SETTLE)
            figures[case] = dict(zip(names, rates(processes, seconds)))
    with open(out, "w") as f:
        json.dump(figures, f)


# --- outside ------------------------------------------------------------------

def run_session(run, config):
    with tempfile.TemporaryDirectory(prefix="bench-wakeups-") as folder:
        out = os.path.join(folder, "figures.json")
        cases = len(RUNS[run].cases) + 1
        code = session.run_outer([sys.executable, os.path.abspath(__file__), "--inner", run,
                                  json.dumps(config), out],
                                 timeout=SETTLE + STARTED + 60 + cases * config["seconds"] * 2,
                                 display=RUNS[run].display)
        if code != 0 or not os.path.exists(out):
            raise RuntimeError(f"the session of {run} failed ({code})")
        with open(out) as f:
            return json.load(f)


def row_label(run, case):
    name, display = RUNS[run].name, RUNS[run].display
    return f"{name}, {case.replace('hidden', HIDDEN_AS[display])}" if case == HIDDEN else f"{name}, {case}"


def print_table(columns, runs, seconds):
    """runs: [{run: {case: {column: figures}}}]."""
    def median(run, case, column, key):
        values = [r[run][case][column][key] for r in runs if column in r[run][case]]
        return statistics.median(values) if values else None

    print("| wake-ups a second (CPU, ms a second), median of %d runs | " % len(runs)
          + " | ".join(columns) + " | countdown by run | goals |")
    print("|---|" + "---|" * (len(columns) + 2))
    worst_preempted = 0.0
    for run in runs[0]:
        for case in RUNS[run].cases:
            cells = []
            for column in columns:
                wakes = median(run, case, column, "wakes")
                if wakes is None:
                    cells.append("—")
                    continue
                cells.append(f"{wakes:.1f} ({median(run, case, column, 'cpu'):.2f})")
                worst_preempted = max(worst_preempted, median(run, case, column, "preempted"))
            by_run = ", ".join(f"{r[run][case][COUNTDOWN]['wakes']:.1f}" for r in runs)
            verdicts = [f"{what}: {'met' if met else 'missed'}"
                        for what, met in goals(RUNS[run].display, case, lambda c, k: median(run, case, c, k))]
            if run in BESIDE_X11:
                limit = median(run, case, COUNTDOWN, "wakes") * 1.3 + 1
                verdicts.append(f"on Wayland ≤ {limit:.1f}: "
                                + ("met" if median(run, case, ON_WAYLAND, "wakes") <= limit else "missed"))
            if case != CARET and BEFORE in columns:
                cpu, before = median(run, case, COUNTDOWN, "cpu"), median(run, case, BEFORE, "cpu")
                verdicts.append("CPU ≤ before's: " + ("met" if cpu <= before else "missed"))
            print(f"| {row_label(run, case)} | " + " | ".join(cells) + f" | {by_run} | {'; '.join(verdicts)} |")
    print()
    print(f"Each case sampled over {seconds:g} whole seconds, all programs at once on one display, with "
          f"accessibility on; hidden ones from {SETTLE} s after hiding. Of the wake-ups, involuntary switches "
          f"(another process took the core): at most {worst_preempted:.2f} a second in any cell. The goals: "
          f"under openbox one wake-up for each change shown, + {X11_SLACK:g}, and counting, CPU at or below "
          f"the two-text floor's; on Wayland at or below the floor's that shows as many changes; hidden, "
          f"one for each change; on Wayland beside X11, the countdown on X11 × 1.3 + 1.")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--inner":
        play(sys.argv[2], json.loads(sys.argv[3]), sys.argv[4])
        return 0
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--floor", required=True, help="the floor program (bench/floor/floor.cpp)")
    ap.add_argument("--countdown", required=True, help="the clock program")
    ap.add_argument("--before", help="the clock as it was, measured beside it")
    ap.add_argument("--seconds", type=float, default=20, help="sampling time of each case (default 20)")
    ap.add_argument("--runs", type=int, default=3, help="runs, whose medians are shown (default 3)")
    ap.add_argument("--only", nargs="+", choices=RUNS, default=list(RUNS), help="the sessions to play (default all)")
    args = ap.parse_args()

    floor = os.path.abspath(args.floor)
    programs = [[name, [floor] + extra] for name, extra in FLOORS.items()]
    programs.append([COUNTDOWN, [os.path.abspath(args.countdown)]])
    if args.before:
        programs.append([BEFORE, [os.path.abspath(args.before)]])
    config = dict(programs=programs, countdown=[os.path.abspath(args.countdown)], seconds=args.seconds)
    load = ", ".join(f"{x:.1f}" for x in os.getloadavg())
    runs = [{run: run_session(run, config) for run in args.only} for _ in range(args.runs)]
    columns = [name for name, _ in programs] + ([ON_WAYLAND] if BESIDE_X11 & set(args.only) else [])
    print_table(columns, runs, args.seconds)
    print(f"Load average {load} at the start, "
          + ", ".join(f"{x:.1f}" for x in os.getloadavg()) + " at the end.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
