#!/usr/bin/python3
"""Whole-program figures of the clock beside a bare Qt window (the floor).

Three programs, each under an Xvfb of its own: the floor, the floor with
--texts 1 (the same window showing the clock's texts in its font, the time
of day written at each second) and the clock; with --before, the clock as
it was too. They find a session bus, as on any desktop: run this inside
dbus-run-session, as bench/run-all does, or Qt starts one itself with
dbus-launch, which no desktop start pays. Measured:
- start-up: from just before exec to the first MapNotify of the program's
  own window (matched by PID through X-Resource), median of several
  alternating starts in each of several runs;
- CPU time per minute (sum of /proc/PID/task/*/schedstat, first field) and
  resident memory (VmRSS), all programs side by side over the same seconds,
  the clock counting down all the while;
- display promptness of the clock, and of the build before beside it over
  the same seconds: from each wall-clock second boundary to the repaint of
  Edit1 that shows the new second, seen as X DAMAGE on the clock's window,
  idle and with every core kept busy by other processes;
- then bench/wakeups.py: wake-ups and CPU time per second, shown and
  hidden, on X11 and Wayland, with accessibility on.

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

import psutil
from Xlib import X, display as xdisplay
from Xlib.ext import damage

sys.dont_write_bytecode = True  # keeps the source folders clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import session  # noqa: E402
import xwindows  # noqa: E402

# Client-area rectangles of the clock's window (x, y, width, height).
EDIT1 = (126, 8, 121, 21)
FIELDS = (130, 76, 97, 14)  # MaskEdit1 .. MaskEdit3

RETURN_KEYSYM = 0xFF0D


# --- the process ---------------------------------------------------------------

class ProcessMeter:
    """CPU time, wake-ups and memory of one process, its threads included:
    each figure keeps the threads that have ended counted."""

    def __init__(self, pid):
        self.process = psutil.Process(pid)
        self._cpu = {}  # tid -> last CPU time, ns
        self._switches = {}  # tid -> last context switches (voluntary, involuntary)

    def _threads(self):
        try:
            return [t.id for t in self.process.threads()]
        except psutil.NoSuchProcess:
            return []

    def cpu_ns(self):
        for tid in self._threads():
            # schedstat counts to the nanosecond, where psutil's CPU times
            # (from stat) count in ticks of 10 ms.
            try:
                with open(f"/proc/{self.process.pid}/task/{tid}/schedstat") as f:
                    self._cpu[tid] = int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass  # the thread ended
        return sum(self._cpu.values())

    def _count_switches(self):
        for tid in self._threads():
            try:
                # The thread's own: the process's figures are its main thread's.
                self._switches[tid] = psutil.Process(tid).num_ctx_switches()
            except psutil.NoSuchProcess:
                pass

    def wakeups(self):
        """Context switches of all threads, voluntary (each sleep ends in
        one) and involuntary."""
        self._count_switches()
        return sum(v + i for v, i in self._switches.values())

    def preemptions(self):
        """Of them the involuntary ones: other processes took the core."""
        self._count_switches()
        return sum(i for _, i in self._switches.values())

    def rss_kib(self):
        return self.process.memory_info().rss // 1024

    def rss_file_kib(self):
        """Of it the file-backed pages, which psutil does not tell apart
        from shared memory."""
        with open(f"/proc/{self.process.pid}/status") as f:
            return next((int(line.split()[1]) for line in f if line.startswith("RssFile:")), 0)


# --- X ----------------------------------------------------------------------

class StartedXvfb:
    """An Xvfb the benchmark starts, on a display number it picks itself,
    and watches for damage and windows."""

    def __init__(self):
        self.proc, self.name = session.start_xvfb()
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
        self.proc.terminate()
        self.proc.wait()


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
            for _, mono, ev in server.events(left):
                if ev.type == X.MapNotify and self.window is None:
                    if server.windows.pid(ev.window) == self.proc.pid:
                        self.window = ev.window
                        self.startup = mono - start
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
           if not k.startswith(("QT_", "LC_", "XDG_", "WAYLAND"))}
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



def pump(repaints, seconds):
    """Reads every window's damage for `seconds`, each as it comes."""
    end = time.monotonic() + seconds
    while (left := end - time.monotonic()) > 0:
        pending = [r for r in repaints if r.server.x.pending_events()]
        if not pending:
            ready, _, _ = select.select([r.server.x for r in repaints], [], [], left)
            pending = [r for r in repaints if r.server.x in ready]
        for r in pending:
            r.take(r.server.events(0))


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
    pump([repaints], 2.5)
    if len(repaints.fields) < 2:
        raise RuntimeError("the countdown did not start: its fields do not change")
    return repaints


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
    """promptness() of each of the clocks over the same seconds."""
    begin = time.clock_gettime(time.CLOCK_REALTIME)
    pump(repaints, seconds)
    end = time.clock_gettime(time.CLOCK_REALTIME)
    return [promptness(r.edit1, begin, end) for r in repaints]


class Load:
    """Busy processes, one a core, stopped by their own PIDs."""

    def __init__(self, count):
        self.procs = [subprocess.Popen(["sha256sum", "/dev/zero"], stdout=subprocess.DEVNULL)
                      for _ in range(count)]

    def stop(self):
        for p in self.procs:
            p.kill()
            p.wait()


def sample(programs, seconds, repaints=()):
    """CPU and memory of the programs over the same whole seconds. Samples
    fall a quarter past each second, away from the moments the clock's
    window changes (its seconds, and the half second where the wake-ups
    run puts its fields), so that a whole number of its ticks lies between
    the first and the last."""
    def wait_for_quarter_past():
        now_wall = time.clock_gettime(time.CLOCK_REALTIME)
        wait = (math.floor(now_wall) + 1.25 - now_wall) % 1.0 or 1.0
        if repaints:
            pump(repaints, wait)
        else:
            time.sleep(wait)

    wait_for_quarter_past()
    # A display server of their own, whose CPU is theirs; none where they share one.
    servers = [ProcessMeter(p.server.proc.pid) if p.server else None for p in programs]
    cpu = [[p.meter.cpu_ns()] for p in programs]
    xcpu0 = [m.cpu_ns() if m else 0 for m in servers]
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
            mem[i].append((p.meter.rss_kib(), p.meter.rss_file_kib()))
    t1 = time.monotonic()
    wall_end = time.clock_gettime(time.CLOCK_REALTIME)
    out = []
    for i, p in enumerate(programs):
        steady = mem[i][len(mem[i]) // 2:]
        out.append(dict(
            cpu=(cpu[i][-1] - cpu[i][0]) / (t1 - t0) * 60 / 1e6,  # ms per minute
            cpu_samples=cpu[i],
            xcpu=(servers[i].cpu_ns() - xcpu0[i]) / (t1 - t0) * 60 / 1e6 if servers[i] else None,
            wakes=(p.meter.wakeups() - wake0[i]) / whole_seconds,
            preempted=(p.meter.preemptions() - preempt0[i]) / whole_seconds,
            rss=statistics.median(m[0] for m in steady) / 1024,
            rss_max=max(m[0] for m in mem[i]) / 1024,
            rss_file=statistics.median(m[1] for m in steady) / 1024))
    prompt = [promptness(r.edit1, wall_begin, wall_end) for r in repaints]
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


# The first map of the clock's window beside the text floor's.
STARTUP_GOAL = 1.1


def print_tables(names, startups, figures, prompts, args):
    rows = [
        (f"start-up to mapped window, ms (median of {args.runs} runs of {args.starts})", startups, 1, 1.2),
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
    print(f"Sampled over {fmt(args.seconds, 0)} s, all programs at once, each under its own Xvfb; "
          f"load average {args.load}. Start-up: the median of {args.runs} runs, each the median of "
          f"{args.starts} alternating starts; every start's range, ms: "
          + ", ".join(f"{n} {fmt(min(t))}..{fmt(max(t))}" for n, t in zip(names, args.per)) + ".")
    if clock:
        by_run = [r[2] / r[1] for r in args.startup_runs]
        r = statistics.median(by_run)
        print(f"Start-up, countdown ÷ text floor by run: {', '.join(f'{x:.2f}' for x in by_run)}; "
              f"median {r:.2f}: goal ≤ {STARTUP_GOAL:g}: {'met' if r <= STARTUP_GOAL else 'missed'}.")
        r = slice_ratios(figures[0]["cpu_samples"], figures[2]["cpu_samples"])
        if r:
            print(f"CPU countdown ÷ floor over 5-s slices: median {statistics.median(r):.2f}, "
                  f"range {min(r):.2f}..{max(r):.2f}.")

        print()
        print("| Edit1 shows the new second, ms after the boundary | median | p99 | max | seconds without a repaint | Edit1 repaints per second | goal: p99 |")
        print("|---|---|---|---|---|---|---|")
        for label, data, goal in (("idle", prompts[0], 10), ("every core kept busy", prompts[1], 30)):
            for name, (delays, missed, count) in zip(names[2:], data or []):
                n = len(delays) + missed
                # The goal is the clock's; the build before's figures stand beside it.
                verdict = lambda met: f"≤ {goal}: {'met' if met else 'missed'}" if name == "countdown" else ""
                if not delays:
                    print(f"| {label}, {name} | - | - | - | {missed} | {count / max(n, 1):.1f} | {verdict(False)} |")
                    continue
                p99 = percentile(delays, 99)
                print(f"| {label}, {name} | {fmt(statistics.median(delays))} | {fmt(p99)} | {fmt(max(delays))} | "
                      f"{missed} | {count / n:.1f} | {verdict(p99 <= goal and not missed)} |")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--floor", required=True, help="the floor program (bench/floor/floor.cpp)")
    ap.add_argument("--countdown", help="the clock program (left out: the floors alone)")
    ap.add_argument("--seconds", type=float, default=60, help="sampling time (default 60)")
    ap.add_argument("--before", help="the clock as it was, measured beside it (bench/wakeups.py too)")
    ap.add_argument("--starts", type=int, default=11, help="timed starts of each in a run (default 11)")
    ap.add_argument("--runs", type=int, default=3,
                    help="runs of the start-ups, and of bench/wakeups.py, whose medians are shown (default 3)")
    ap.add_argument("--no-load", action="store_true", help="skip promptness under load")
    ap.add_argument("--wake-seconds", type=float, default=20,
                    help="sampling time of each case of bench/wakeups.py (default 20; 0 skips it)")
    args = ap.parse_args()
    args.load = ", ".join(f"{x:.1f}" for x in os.getloadavg())

    try:
        os.setpriority(os.PRIO_PROCESS, 0, -5)  # the measurer wakes before the load
    except PermissionError:
        pass

    floor = os.path.abspath(args.floor)
    names = ["floor", "text floor"]
    argvs = [[floor], [floor, "--texts", "1"]]
    if args.countdown:
        names.append("countdown")
        argvs.append([os.path.abspath(args.countdown)])
        if args.before:
            names.append("before")
            argvs.append([os.path.abspath(args.before)])
    runtime = tempfile.TemporaryDirectory(prefix="bench-xdg-")
    os.chmod(runtime.name, 0o700)
    servers, programs, load = [], [], None
    prompts = [None, None]  # idle, loaded: promptness() of each clock
    try:
        servers = [StartedXvfb() for _ in names]
        envs = [program_env(s.name, runtime.name) for s in servers]

        args.per = [[] for _ in names]  # every start, ms
        args.startup_runs = []  # each run's medians
        for _ in range(args.runs):
            per = [[] for _ in names]
            for i in range(args.starts + 1):  # interleaved, so drift hits all alike
                for j, (s, argv, env) in enumerate(zip(servers, argvs, envs)):
                    p = Program(s, argv, env)
                    p.stop()
                    if i:  # the first start of each warms the page cache
                        per[j].append(p.startup * 1000)
            args.startup_runs.append([statistics.median(t) for t in per])
            for j, t in enumerate(per):
                args.per[j] += t
        startups = [statistics.median(r[j] for r in args.startup_runs) for j in range(len(names))]

        programs = [Program(s, argv, env) for s, argv, env in zip(servers, argvs, envs)]
        # The clock's, and the build before's beside it.
        repaints = [start_countdown(p) for p in programs[2:]]
        time.sleep(1)
        figures, prompts[0] = sample(programs, args.seconds, repaints)

        if args.countdown and not args.no_load:
            load = Load(os.cpu_count() or 2)
            time.sleep(1)
            prompts[1] = measure_promptness(repaints, args.seconds)
            load.stop()
            load = None

    finally:
        if load:
            load.stop()
        for p in programs:
            p.stop()
        for s in servers:
            s.stop()
        runtime.cleanup()

    print_tables(names, startups, figures, prompts, args)
    if args.countdown and args.wake_seconds > 0:
        print()
        sys.stdout.flush()
        wakeups = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "wakeups.py"),
                   "--floor", floor, "--countdown", argvs[2][0], "--seconds", str(args.wake_seconds),
                   "--runs", str(args.runs)] + (["--before", argvs[3][0]] if args.before else [])
        return subprocess.run(wakeups).returncode
    return 0


if __name__ == "__main__":
    sys.exit(main())
