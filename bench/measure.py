#!/usr/bin/python3
"""Whole-program figures of the clock beside a bare Qt window (the floor).

Three programs, each under an Xvfb of its own: the floor, the floor with
--text (the same window showing the clock's changing texts in two line
edits) and the clock. Measured:
- start-up: from just before exec to the first MapNotify of the program's
  own window (matched by PID through X-Resource), median of several starts;
- CPU time per minute (sum of /proc/PID/task/*/schedstat, first field) and
  resident memory (VmRSS), all programs side by side over the same seconds,
  the clock counting down all the while;
- display promptness of the clock: from each wall-clock second boundary to
  the repaint of Edit1 that shows the new second, seen as X DAMAGE on the
  clock's window, idle and with both cores kept busy by other processes;
- wake-ups (context switches of all threads, voluntary and involuntary,
  from /proc/PID/task/*/status) and CPU time per second of the floor and
  the clock, each under an Xvfb of its own with openbox managing it, the
  clock counting down, shown and minimised.

Prints Markdown tables, each figure of the clock as a ratio to the floor's
and to the text floor's.
"""

import argparse
import math
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, protocol
from Xlib.ext import damage

sys.dont_write_bytecode = True  # keeps the source folders clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import procfs  # noqa: E402
import session  # noqa: E402
import xwindows  # noqa: E402

# Client-area rectangles of the clock's window (x, y, width, height).
EDIT1 = (126, 8, 121, 21)
FIELDS = (130, 76, 97, 14)  # MaskEdit1 .. MaskEdit3

RETURN_KEYSYM = 0xFF0D


# --- /proc ------------------------------------------------------------------

class ProcessMeter:
    """CPU time, wake-ups and memory of one process, its threads included."""

    def __init__(self, pid):
        self.pid = pid
        self._last = {}  # tid -> last schedstat ns; keeps exited threads counted
        self._switches = {}  # tid -> last context switches, likewise
        self._preemptions = {}  # tid -> last involuntary ones, likewise

    def cpu_ns(self):
        base = f"/proc/{self.pid}/task"
        try:
            tids = os.listdir(base)
        except FileNotFoundError:
            return sum(self._last.values())
        for tid in tids:
            try:
                with open(f"{base}/{tid}/schedstat") as f:
                    self._last[tid] = int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
        return sum(self._last.values())

    def wakeups(self):
        """Context switches of all threads (procfs.py)."""
        return self._switches_of(self._switches, (procfs.VOLUNTARY, procfs.INVOLUNTARY))

    def preemptions(self):
        """Of them the involuntary ones: other processes took the core."""
        return self._switches_of(self._preemptions, (procfs.INVOLUNTARY,))

    def _switches_of(self, last, kinds):
        try:
            last.update(procfs.thread_switches(self.pid, kinds))
        except FileNotFoundError:
            pass
        return sum(last.values())

    def status(self, key):
        return procfs.status(self.pid, key) or 0

    def rss_kib(self):
        return self.status("VmRSS")


# --- X ----------------------------------------------------------------------

class StartedXvfb:
    """An Xvfb the benchmark starts, on a display number it picks itself,
    managed by openbox if asked, and watches for damage and windows."""

    def __init__(self, managed=False):
        self.proc, self.name = session.start_xvfb()
        self.wm = session.start_openbox(self.name) if managed else None
        self.x = xdisplay.Display(self.name)
        self.windows = xwindows.Windows(self.x)
        for ext in ("DAMAGE", "XTEST"):
            if not self.x.has_extension(ext):
                raise RuntimeError(f"Xvfb lacks the {ext} extension")
        self.x.damage_query_version()
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()

    def events(self, timeout):
        """The events that arrive within timeout seconds, each with the
        wall-clock and monotonic time at which it was read."""
        if not self.x.pending_events():
            ready, _, _ = select.select([self.x], [], [], max(timeout, 0))
            if not ready:
                return []
        wall, mono = time.clock_gettime(time.CLOCK_REALTIME), time.monotonic()
        out = []
        while self.x.pending_events():
            out.append((wall, mono, self.x.next_event()))
        return out

    def stop(self):
        self.x.close()
        for proc in (self.wm, self.proc):
            if proc:
                proc.terminate()
                proc.wait()


class Program:
    """One start of a program on an X server, up to its mapped window."""

    def __init__(self, server, argv, env, timeout=30.0):
        self.server = server
        # Drop any MapNotify left over from an earlier start.
        server.events(0)
        start = time.monotonic()
        self.proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.window = None
        while self.window is None:
            left = start + timeout - time.monotonic()
            if left <= 0 or self.proc.poll() is not None:
                self.stop()
                raise RuntimeError(f"{argv[0]}: no window mapped")
            for _, mono, ev in server.events(min(left, 0.05) if server.wm else left):
                if ev.type == X.MapNotify and self.window is None:
                    if server.windows.pid(ev.window) == self.proc.pid:
                        self.window = ev.window
                        self.startup = mono - start
            if server.wm and self.window is None:
                # The window manager maps the client inside its frame.
                self.window = next(iter(server.windows.of_process(self.proc.pid)), None)
        self.meter = ProcessMeter(self.proc.pid)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def program_env(display, runtime_dir):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "DBUS_", "LC_", "XDG_", "WAYLAND"))}
    env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8",
               XDG_RUNTIME_DIR=runtime_dir)
    return env


def intersects(rect, area):
    x, y, w, h = rect
    return area.x < x + w and x < area.x + area.width and area.y < y + h and y < area.y + area.height


class Repaints:
    """Times at which the clock's window repaints Edit1 and the fields."""

    def __init__(self, program):
        self.server = program.server
        self.damage = program.window.damage_create(damage.DamageReportRawRectangles)
        self.server.x.sync()
        self.edit1 = []   # wall-clock times
        self.fields = []

    def take(self, events):
        notify = self.server.x.extension_event.DamageNotify
        for wall, _, ev in events:
            if ev.type == notify:
                if intersects(EDIT1, ev.area):
                    self.edit1.append(wall)
                if intersects(FIELDS, ev.area):
                    self.fields.append(wall)

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            self.take(self.server.events(left))


def press_return(program):
    x = program.server.x
    keycode = x.keysym_to_keycode(RETURN_KEYSYM)
    x.xtest_fake_input(X.KeyPress, keycode)
    x.xtest_fake_input(X.KeyRelease, keycode)
    x.sync()


def start_countdown(program):
    """Button1 has the focus when the window first gets it; Enter clicks it.
    With the fields at 00 00 00 that counts down to the picker's time."""
    repaints = Repaints(program)
    program.window.set_input_focus(X.RevertToParent, X.CurrentTime)
    program.server.x.sync()
    time.sleep(0.3)
    press_return(program)
    repaints.pump(2.5)
    if len(repaints.fields) < 2:
        raise RuntimeError("the countdown did not start: its fields do not change")
    return repaints


def restart_half_way_through_a_second(program):
    """Stops the countdown half way through a second and starts it again:
    the picker then holds the stop's time, milliseconds and all, so the
    fields move on half a second away from the clock's seconds, and a
    window nobody sees wakes for both."""
    time.sleep((1.5 - time.time() % 1) % 1)
    press_return(program)
    time.sleep(0.2)
    press_return(program)


def wait_for_state(program, state, what, timeout=5.0):
    """Waits until the window manager gives the window the WM_STATE state."""
    end = time.monotonic() + timeout
    while True:
        if program.server.windows.wm_state(program.window) == state:
            return
        if time.monotonic() > end:
            raise RuntimeError(f"the window manager did not {what} the window")
        time.sleep(0.05)


def ask_window_manager(program, message, data):
    x = program.server.x
    event = protocol.event.ClientMessage(window=program.window, client_type=x.intern_atom(message),
                                         data=(32, data + [0] * (5 - len(data))))
    program.server.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    x.sync()


def minimise(program):
    """As the window's minimise button does (ICCCM's WM_CHANGE_STATE)."""
    ask_window_manager(program, "WM_CHANGE_STATE", [xwindows.ICONIC_STATE])
    wait_for_state(program, xwindows.ICONIC_STATE, "minimise")


def restore(program):
    """As a click on its taskbar entry does (EWMH's _NET_ACTIVE_WINDOW, from
    a pager); the keyboard focus goes back to it."""
    ask_window_manager(program, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])
    wait_for_state(program, xwindows.NORMAL_STATE, "restore")
    time.sleep(0.3)
    program.window.set_input_focus(X.RevertToParent, X.CurrentTime)
    program.server.x.sync()
    time.sleep(0.3)


# Qt's own timers fire a few times once a window is minimised (at about 2
# and 22 s here), then no more: a window minimised for an afternoon pays
# what follows them.
SETTLE = 25


def measure_idle(argvs, runtime_dir, seconds):
    """Wake-ups and CPU per second of each program, the clock (the last one)
    counting down throughout, each under an Xvfb of its own with openbox:
    minimised with the end on one of the clock's seconds; then shown, and
    minimised again, after a stop and a new start half way through a
    second, which puts the end, and so every change of the fields, half a
    second from the clock's. Returns the three samples."""
    servers, programs = [], []
    try:
        servers = [StartedXvfb(managed=True) for _ in argvs]
        programs = [Program(s, argv, program_env(s.name, runtime_dir)) for s, argv in zip(servers, argvs)]
        clock = programs[-1]
        start_countdown(clock)
        for p in programs:
            minimise(p)
        time.sleep(SETTLE)
        on_second, _ = sample(programs, seconds)
        for p in programs:
            restore(p)
        restart_half_way_through_a_second(clock)
        time.sleep(1)
        shown, _ = sample(programs, seconds)
        for p in programs:
            minimise(p)
        time.sleep(SETTLE)
        half_way, _ = sample(programs, seconds)
    finally:
        for p in programs:
            p.stop()
        for s in servers:
            s.stop()
    return shown, on_second, half_way


# --- figures ----------------------------------------------------------------

def percentile(values, p):
    """Nearest rank."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, math.ceil(p / 100 * len(ordered)) - 1))]


def promptness(edit1_times, begin, end):
    """Per whole second in [begin, end): the delay from its boundary to the
    first Edit1 repaint in it. Also how many seconds had none and how many
    repaints there were in all."""
    seconds = range(math.ceil(begin), math.floor(end))
    first = {}
    count = 0
    for t in edit1_times:
        if math.floor(t) in seconds:
            count += 1
            first.setdefault(math.floor(t), t - math.floor(t))
    delays = [first[s] * 1000 for s in seconds if s in first]
    missed = sum(1 for s in seconds if s not in first)
    return delays, missed, count


def measure_promptness(repaints, seconds):
    begin = time.clock_gettime(time.CLOCK_REALTIME)
    repaints.pump(seconds)
    end = time.clock_gettime(time.CLOCK_REALTIME)
    return promptness(repaints.edit1, begin, end)


class Load:
    """Busy processes, one a core, stopped by their own PIDs."""

    def __init__(self, count):
        self.procs = [subprocess.Popen(["sha256sum", "/dev/zero"], stdout=subprocess.DEVNULL)
                      for _ in range(count)]

    def stop(self):
        for p in self.procs:
            p.kill()
            p.wait()


def sample(programs, seconds, repaints=None):
    """CPU and memory of the programs over the same whole seconds. Samples
    fall a quarter past each second, away from the moments the clock's
    window changes (its seconds, and the half second where the wake-ups
    run puts its fields), so that a whole number of its ticks lies between
    the first and the last."""
    def wait_for_quarter_past():
        now_wall = time.clock_gettime(time.CLOCK_REALTIME)
        wait = (math.floor(now_wall) + 1.25 - now_wall) % 1.0 or 1.0
        if repaints:
            repaints.pump(wait)
        else:
            time.sleep(wait)

    wait_for_quarter_past()
    servers = [ProcessMeter(p.server.proc.pid) for p in programs]
    cpu = [[p.meter.cpu_ns()] for p in programs]
    xcpu0 = [m.cpu_ns() for m in servers]
    wake0 = [p.meter.wakeups() for p in programs]
    preempt0 = [p.meter.preemptions() for p in programs]
    mem = [[] for _ in programs]
    t0 = time.monotonic()
    wall_begin = time.clock_gettime(time.CLOCK_REALTIME)
    whole_seconds = max(1, round(seconds))
    for _ in range(whole_seconds):
        wait_for_quarter_past()
        for i, p in enumerate(programs):
            cpu[i].append(p.meter.cpu_ns())
            mem[i].append((p.meter.rss_kib(), p.meter.status("RssFile")))
    t1 = time.monotonic()
    wall_end = time.clock_gettime(time.CLOCK_REALTIME)
    out = []
    for i, p in enumerate(programs):
        steady = mem[i][len(mem[i]) // 2:]
        out.append(dict(
            cpu=(cpu[i][-1] - cpu[i][0]) / (t1 - t0) * 60 / 1e6,  # ms per minute
            cpu_samples=cpu[i],
            xcpu=(servers[i].cpu_ns() - xcpu0[i]) / (t1 - t0) * 60 / 1e6,
            wakes=(p.meter.wakeups() - wake0[i]) / whole_seconds,
            preempted=(p.meter.preemptions() - preempt0[i]) / whole_seconds,
            rss=statistics.median(m[0] for m in steady) / 1024,
            rss_max=max(m[0] for m in mem[i]) / 1024,
            rss_file=statistics.median(m[1] for m in steady) / 1024))
    prompt = promptness(repaints.edit1, wall_begin, wall_end) if repaints else None
    return out, prompt


def slice_ratios(a, b, width=5):
    """CPU ratios b/a over slices of `width` one-second samples."""
    out = []
    for k in range(width, min(len(a), len(b)), width):
        da, db = a[k] - a[k - width], b[k] - b[k - width]
        if da > 0:
            out.append(db / da)
    return out


def fmt(v, digits=1):
    return f"{v:.{digits}f}"


def ratio(a, b):
    return f"{b / a:.2f}" if a else "-"


def print_tables(names, startups, figures, prompts, args):
    rows = [
        ("start-up to mapped window, ms (median of %d)" % args.starts, startups, 1, 1.2),
        ("CPU per minute, ms", [f["cpu"] for f in figures], 1, 1.5),
        ("resident memory (VmRSS), steady, MiB", [f["rss"] for f in figures], 1, 1.2),
        ("resident memory (VmRSS), max, MiB", [f["rss_max"] for f in figures], 1, 1.2),
        ("of it file-backed (libraries, fonts), MiB", [f["rss_file"] for f in figures], 1, None),
        ("wake-ups per second (context switches, all threads)", [f["wakes"] for f in figures], 0, None),
        ("CPU per minute of its own X server, ms", [f["xcpu"] for f in figures], 1, None),
    ]
    clock = len(names) > 2
    head = "| figure | " + " | ".join(names)
    if clock:
        head += " | countdown ÷ floor | goal | countdown ÷ text floor"
    print(head + " |")
    print("|" + "---|" * (head.count("|")))
    for label, values, digits, goal in rows:
        line = f"| {label} | " + " | ".join(fmt(v, digits) for v in values)
        if clock:
            r = values[2] / values[0] if values[0] else None
            verdict = "" if goal is None or r is None else f"≤ {goal:g}: " + ("met" if r <= goal else "missed")
            line += f" | {ratio(values[0], values[2])} | {verdict} | {ratio(values[1], values[2])}"
        print(line + " |")
    print()
    print(f"Sampled over {fmt(args.seconds, 0)} s, all programs at once, each under its own Xvfb. "
          "Start-up range, ms: " + ", ".join(f"{n} {fmt(min(t))}..{fmt(max(t))}" for n, t in zip(names, args.per)) + ".")
    if clock:
        r = slice_ratios(figures[0]["cpu_samples"], figures[2]["cpu_samples"])
        if r:
            print(f"CPU countdown ÷ floor over 5-s slices: median {statistics.median(r):.2f}, "
                  f"range {min(r):.2f}..{max(r):.2f}.")

        print()
        print("| Edit1 shows the new second, ms after the boundary | median | p99 | max | seconds without a repaint | Edit1 repaints per second | goal: p99 |")
        print("|---|---|---|---|---|---|---|")
        for label, data, goal in (("idle", prompts[0], 10), ("both cores loaded", prompts[1], 30)):
            if data is None:
                continue
            delays, missed, count = data
            n = len(delays) + missed
            if not delays:
                print(f"| {label} | - | - | - | {missed} | {count / max(n, 1):.1f} | ≤ {goal}: missed |")
                continue
            p99 = percentile(delays, 99)
            print(f"| {label} | {fmt(statistics.median(delays))} | {fmt(p99)} | {fmt(max(delays))} | "
                  f"{missed} | {count / n:.1f} | ≤ {goal}: {'met' if p99 <= goal and not missed else 'missed'} |")


def print_idle(shown, on_second, half_way, seconds):
    """Floor and clock, shown and minimised; the clock minimised twice, its
    end on one of its seconds and half a second from them."""
    floor, clock = 0, -1
    columns = [("floor shown", shown[floor]), ("floor minimised", half_way[floor]),
               ("countdown shown", shown[clock]),
               ("countdown minimised, end on a second", on_second[clock]),
               ("countdown minimised, end half a second off", half_way[clock])]
    print("| while the clock counts down, openbox managing the window | " +
          " | ".join(name for name, _ in columns) + " | goal |")
    print("|---|" + "---|" * len(columns) + "---|")
    # The program's own wake-ups: what preemption by other processes adds
    # depends on the machine's other work.
    worst = max(f["wakes"] - f["preempted"] for f in (on_second[clock], half_way[clock]))
    for label, value, goal in (
            ("wake-ups per second", lambda f: fmt(f["wakes"], 2), ""),
            ("of them involuntary (another process took the core)", lambda f: fmt(f["preempted"], 2), ""),
            ("the program's own (voluntary)", lambda f: fmt(f["wakes"] - f["preempted"], 2),
             f"minimised ≤ 2: {'met' if worst <= 2 else 'missed'}"),
            ("CPU per second, ms", lambda f: fmt(f["cpu"] / 60, 2), "")):
        print(f"| {label} | " + " | ".join(value(f) for _, f in columns) + f" | {goal} |")
    print()
    print(f"Each sampled over {fmt(seconds, 0)} whole seconds, all programs at once, each under its own "
          "Xvfb with openbox; minimised by the window manager (WM_CHANGE_STATE), as its minimise button "
          f"does, restored as by its taskbar entry (_NET_ACTIVE_WINDOW); minimised, from {SETTLE} s on. "
          "The end first lies on one of "
          "the clock's seconds (the picker's time); after a stop and a new start half way through a "
          "second it lies half a second from them, and so do the moments the fields move on.")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--floor", required=True, help="the floor program (bench/floor/floor.cpp)")
    ap.add_argument("--countdown", help="the clock program (left out: the floors alone)")
    ap.add_argument("--seconds", type=float, default=60, help="sampling time (default 60)")
    ap.add_argument("--starts", type=int, default=5, help="timed starts of each (default 5)")
    ap.add_argument("--no-load", action="store_true", help="skip promptness under load")
    ap.add_argument("--idle-seconds", type=float, default=20,
                    help="sampling time shown and minimised (default 20; 0 skips it)")
    args = ap.parse_args()

    try:
        os.setpriority(os.PRIO_PROCESS, 0, -5)  # the measurer wakes before the load
    except PermissionError:
        pass

    floor = os.path.abspath(args.floor)
    names = ["floor", "text floor"]
    argvs = [[floor], [floor, "--text"]]
    if args.countdown:
        names.append("countdown")
        argvs.append([os.path.abspath(args.countdown)])
    runtime = tempfile.TemporaryDirectory(prefix="bench-xdg-")
    os.chmod(runtime.name, 0o700)
    servers, programs, load = [], [], None
    prompts = [None, None]
    idle = None
    try:
        servers = [StartedXvfb() for _ in names]
        envs = [program_env(s.name, runtime.name) for s in servers]

        args.per = [[] for _ in names]
        for i in range(args.starts + 1):  # interleaved, so drift hits all alike
            for j, (s, argv, env) in enumerate(zip(servers, argvs, envs)):
                p = Program(s, argv, env)
                p.stop()
                if i:  # the first start of each warms the page cache
                    args.per[j].append(p.startup * 1000)
        startups = [statistics.median(t) for t in args.per]

        programs = [Program(s, argv, env) for s, argv, env in zip(servers, argvs, envs)]
        repaints = start_countdown(programs[2]) if args.countdown else None
        time.sleep(1)
        figures, prompts[0] = sample(programs, args.seconds, repaints)

        if args.countdown and not args.no_load:
            load = Load(os.cpu_count() or 2)
            time.sleep(1)
            prompts[1] = measure_promptness(repaints, args.seconds)
            load.stop()
            load = None

        for p in programs:
            p.stop()
        if args.countdown and args.idle_seconds > 0:
            idle = measure_idle([argvs[0], argvs[-1]], runtime.name, args.idle_seconds)
    finally:
        if load:
            load.stop()
        for p in programs:
            p.stop()
        for s in servers:
            s.stop()
        runtime.cleanup()

    print_tables(names, startups, figures, prompts, args)
    if idle:
        print()
        print_idle(*idle, args.idle_seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
