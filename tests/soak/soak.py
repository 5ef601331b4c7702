#!/usr/bin/python3
"""Soak run of the clock: the real program with a countdown running for a
long while, watched from outside.

    /usr/bin/python3 soak.py PROGRAM [--minutes 10] [--duration 09:59:59]

Starts PROGRAM in a private X server, session bus and accessibility bus (the
end-to-end tests' session), types the duration into the three fields, presses
시작, and every 10 s reads the program's resident memory (VmRSS), its windows
and what it shows. At the end it checks that

  - resident memory did not grow after the first minute: no sample after it
    lies more than RSS_TOLERANCE_KIB above the first minute's maximum;
  - no error box appeared: the program never had a second top-level window,
    neither on the X server nor through AT-SPI;
  - the display still follows the clock: Edit1's clock text and the
    remaining-time fields, read repeatedly over two seconds, are each within
    one second of the time of reading; the button still reads 종료.

Prints a table of the samples and the figures, and exits 1 when a check
failed (2 for a bad command line, 124 when the whole run overran).
It is bounded and optional: nothing registers it with ctest.
"""

import argparse
import os
import sys
import time

import psutil

sys.dont_write_bytecode = True  # keeps the source folders clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import driver  # noqa: E402  the end-to-end tests' program driver
import session  # noqa: E402
import words  # noqa: E402

SAMPLE_EVERY = 10.0  # seconds
WARM_UP = 60.0  # seconds: start-up, first glyphs, the accessibility caches
# The growth allowed after the warm-up. RSS moves in whole pages as malloc
# and the D-Bus connection take and give back buffers, a few dozen KiB up or
# down. A leak of one 16-byte block per 10 ms tick adds 864 KiB in nine
# minutes, and 8 bytes a tick still 432 KiB, so 256 KiB catches any leak on
# the tick path while leaving page noise alone. A percentage would not: 2 %
# of a Qt program's 60 MiB is over 1 MiB, more than such a leak.
RSS_TOLERANCE_KIB = 256
DISPLAY_TOLERANCE = 1.0  # seconds
FINAL_READS = 2.0  # seconds of repeated reads at the end


# --- what the program shows ------------------------------------------------------

def seconds_of_fields(fields):
    try:
        h, m, s = (int(f) for f in fields)
    except (TypeError, ValueError):
        return None
    return h * 3600 + m * 60 + s


def local_seconds_of_day(t):
    tm = time.localtime(t)
    return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + (t % 1)


def off_by(shown, lo, hi, modulo=None):
    """How far a display of whole seconds lies outside [lo, hi], the true
    value over the time it was read: a display of `shown` stands for any
    moment in [shown, shown + 1). 0 when it is inside."""
    if shown is None:
        return float("inf")
    if modulo:  # a time of day: bring shown next to the interval first
        shown += round((lo - shown) / modulo) * modulo
    if shown + 1 < lo:
        return lo - (shown + 1)
    if shown > hi:
        return shown - hi
    return 0.0


class Watch:
    """The clock being soaked: the end-to-end tests' Clock plus the figures."""

    def __init__(self, desktop, program):
        self.dt = desktop
        self.clock = driver.XClock(desktop, program)
        self.pid = self.clock.process.pid
        self.started = None  # (before, after) the press, time.time()
        self.duration = None

    def start(self, duration):
        hms = duration.split(":")
        for index, keys in enumerate(hms):
            self.clock.type_field(index, keys)
        self.duration = int(hms[0]) * 3600 + int(hms[1]) * 60 + int(hms[2])
        before = time.time()
        self.clock.press_button(words.STOP)
        self.started = (before, time.time())

    def windows(self):
        """The program's top-level windows: the titles of those mapped on the
        X server, and the names of those AT-SPI sees showing."""
        windows = self.clock.x.windows
        on_x = []
        for w in windows.of_process(self.pid):
            try:
                on_x.append((w.id, windows.title(w)))
            except Exception:  # the window went away while we looked
                continue
        accessible = [self.dt.name(w) for w in self.dt.top_level_windows(self.clock.app)]
        return on_x, accessible

    def display_offsets(self):
        """(clock offset, fields offset, what was read): how far Edit1 and
        the fields are from the clock, in seconds beyond the whole second
        they can show."""
        self.dt.pump()
        before = time.time()
        text = self.clock.clock()
        fields = self.clock.field_texts()
        after = time.time()
        clock_off = off_by(words.seconds_of_day(text), local_seconds_of_day(before),
                           local_seconds_of_day(before) + (after - before), modulo=86400)
        # The end is the press (give or take the tick before it) plus the
        # duration; the fields show what is left of it.
        pressed_lo, pressed_hi = self.started
        left_lo = pressed_lo - 0.02 + self.duration - after
        left_hi = pressed_hi + self.duration - before
        fields_off = off_by(seconds_of_fields(fields), left_lo, left_hi)
        return clock_off, fields_off, text, fields


def cpu_seconds(process):
    """The CPU time the process has used so far, its own and the system's for it."""
    times = process.cpu_times()
    return times.user + times.system


def soak(desktop, program, minutes, duration):
    watch = Watch(desktop, program)
    try:
        return watched(desktop, watch, program, minutes, duration)
    finally:
        if watch.clock.process.poll() is None:
            watch.clock.process.kill()
            watch.clock.process.wait()


def watched(desktop, watch, program, minutes, duration):
    process = psutil.Process(watch.pid)
    watch.start(duration)
    t0 = time.monotonic()
    cpu0 = cpu_seconds(process)
    fds0 = process.num_fds()
    samples = []  # (when it was due, rss, windows on X, accessible windows, clock off, fields off, text, fields)
    extra_windows = []
    end = t0 + minutes * 60
    next_sample = t0
    while True:
        now = time.monotonic()
        if now < next_sample:
            time.sleep(min(next_sample - now, 1.0))
            desktop.pump()
            continue
        if watch.clock.process.poll() is not None:
            raise AssertionError(f"the program ended with {watch.clock.process.returncode}")
        on_x, accessible = watch.windows()
        # The one window is the main one; its title bar may carry more than
        # its caption, so it is known on X by its id.
        if [w for w, _ in on_x] != [watch.clock.xwindow.id] or accessible != ["Form1"]:
            extra_windows.append((now - t0, [title for _, title in on_x], accessible))
        clock_off, fields_off, text, fields = watch.display_offsets()
        samples.append((next_sample - t0, process.memory_info().rss // 1024, len(on_x), len(accessible),
                        clock_off, fields_off, text, fields))
        if now >= end:
            break
        next_sample = min(next_sample + SAMPLE_EVERY, end)

    cpu = cpu_seconds(process) - cpu0
    elapsed = time.monotonic() - t0
    fds = process.num_fds()

    # The final reads: many, over two seconds, each within a second.
    final = []
    stop = time.monotonic() + FINAL_READS
    while time.monotonic() < stop:
        final.append(watch.display_offsets())
        time.sleep(0.05)
    caption = watch.clock.caption()

    report(samples, extra_windows, final, caption, cpu, elapsed, fds0, fds, program, duration)
    return failures(samples, extra_windows, final, caption)


def split_at_warm_up(samples):
    first = [s for s in samples if s[0] <= WARM_UP]
    later = [s for s in samples if s[0] > WARM_UP]
    return first, later


def report(samples, extra_windows, final, caption, cpu, elapsed, fds0, fds, program, duration):
    first, later = split_at_warm_up(samples)
    base = max(s[1] for s in first)
    print(f"program {program}, countdown {duration}, {elapsed / 60:.1f} min, a sample every {SAMPLE_EVERY:.0f} s")
    print()
    print("| t (s) | VmRSS (KiB) | vs first-minute max (KiB) | windows X/AT-SPI | Edit1 | fields | off (s) clock/fields |")
    print("|---:|---:|---:|---|---|---|---|")
    for t, rss, nx, na, co, fo, text, fields in samples:
        print(f"| {t:.0f} | {rss} | {rss - base:+d} | {nx}/{na} | {text} | {':'.join(f or '?' for f in fields)} "
              f"| {co:.2f}/{fo:.2f} |")
    print()
    rss_later = [s[1] for s in later] or [base]
    slope = 0.0
    if len(later) >= 2:  # least squares over the samples after the warm-up, KiB per minute
        ts = [s[0] / 60 for s in later]
        mt, mr = sum(ts) / len(ts), sum(rss_later) / len(rss_later)
        slope = sum((t - mt) * (r - mr) for t, r in zip(ts, rss_later)) / sum((t - mt) ** 2 for t in ts)
    print("| figure | value |")
    print("|---|---:|")
    print(f"| VmRSS first sample | {samples[0][1]} KiB |")
    print(f"| VmRSS first-minute maximum | {base} KiB |")
    print(f"| VmRSS after the first minute, min / max | {min(rss_later)} / {max(rss_later)} KiB |")
    print(f"| VmRSS last sample | {samples[-1][1]} KiB |")
    print(f"| growth over the first-minute maximum (allowed {RSS_TOLERANCE_KIB}) | {max(rss_later) - base:+d} KiB |")
    print(f"| trend after the first minute | {slope:+.1f} KiB/min |")
    print(f"| CPU time of the program | {cpu:.1f} s ({100 * cpu / elapsed:.2f} % of one core) |")
    print(f"| open file descriptors, start / end | {fds0} / {fds} |")
    print(f"| samples with a second window | {len(extra_windows)} |")
    worst_clock = max(f[0] for f in final)
    worst_fields = max(f[1] for f in final)
    print(f"| final reads | {len(final)} over {FINAL_READS:.0f} s |")
    print(f"| final worst offset, Edit1 / fields (allowed {DISPLAY_TOLERANCE:.0f}) | {worst_clock:.2f} / {worst_fields:.2f} s |")
    print(f"| caption at the end | {caption} |")
    for t, on_x, accessible in extra_windows:
        print(f"at {t:.0f} s: X windows {on_x}, accessible windows {accessible}")
    print()


def failures(samples, extra_windows, final, caption):
    failed = []
    first, later = split_at_warm_up(samples)
    base = max(s[1] for s in first)
    grown = [(t, rss) for t, rss, *_ in later if rss > base + RSS_TOLERANCE_KIB]
    if grown:
        t, rss = grown[0]
        failed.append(f"VmRSS {rss} KiB at {t:.0f} s, more than {RSS_TOLERANCE_KIB} KiB over "
                      f"the first minute's {base} KiB")
    if extra_windows:
        failed.append(f"a second window at {extra_windows[0][0]:.0f} s: {extra_windows[0][1:]}")
    for clock_off, fields_off, text, fields in final:
        if clock_off > DISPLAY_TOLERANCE:
            failed.append(f"Edit1 shows {text!r}, {clock_off:.2f} s off the clock")
            break
    for clock_off, fields_off, text, fields in final:
        if fields_off > DISPLAY_TOLERANCE:
            failed.append(f"the fields show {fields}, {fields_off:.2f} s off the time left")
            break
    if caption != words.STOP:
        failed.append(f"the button reads {caption!r}, not {words.STOP!r}")
    return failed


def run_inner(program, minutes, duration):
    import desktop
    desktop.start_accessibility_bus()
    try:
        failed = soak(desktop, program, minutes, duration)
    except AssertionError as failure:
        failed = [str(failure)]
    for f in failed:
        print(f"FAIL soak: {f}", file=sys.stderr)
    if not failed:
        print("PASS soak")
    return 1 if failed else 0


def duration_text(text):
    parts = text.split(":")
    if len(parts) != 3 or not all(len(p) == 2 and p.isdigit() for p in parts) \
            or int(parts[0]) > 23 or int(parts[1]) > 59 or int(parts[2]) > 59:
        raise argparse.ArgumentTypeError("a duration as hh:mm:ss, such as 09:59:59")
    return text


def main(argv):
    if len(argv) == 5 and argv[1] == "--inner":
        return run_inner(argv[2], float(argv[3]), argv[4])
    parser = argparse.ArgumentParser(description="Soak run of the countdown clock under Xvfb.")
    parser.add_argument("program", help="the built program, e.g. build/release/app/countdown")
    parser.add_argument("--minutes", type=float, default=10.0, help="length of the run (default 10)")
    parser.add_argument("--duration", type=duration_text, default="09:59:59",
                        help="the countdown typed into the fields (default 09:59:59)")
    args = parser.parse_args(argv[1:])
    if args.minutes < 1.5:
        parser.error("--minutes must leave samples after the first minute (at least 1.5)")
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        parser.error(f"{program} is not an executable")
    limit = args.minutes * 60 + 90  # start-up, the final reads and the clean-up
    return session.run_outer([sys.executable, os.path.abspath(__file__), "--inner", program,
                              str(args.minutes), args.duration], timeout=limit)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
