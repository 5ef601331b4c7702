#!/usr/bin/python3
"""Turns clocktext_bench's JSON (--benchmark_out) into a Markdown table: the
median CPU time of each candidate, its allocations per call, and how many
times faster the clock's own routine is than the fastest other candidate."""

import json
import sys

# (job, the clock's routine, the others, goal: at least this many times as
# fast as the fastest other; 1: no slower than the C library)
GROUPS = [
    ("clock text of a time of day", "TimeToStr",
     ["strftime", "localtime_r_strftime", "QTime_toString", "QTime_toString_ISODate"], 1.0),
    ("reading a clock text", "StrToTime",
     ["strptime", "QTime_fromString", "QTime_fromString_ISODate"], 1.0),
    ("two digits to an integer", "StrToInt", ["strtol", "from_chars"], None),
    ("one tick's text work while counting", "Timer1Timer", ["Tick_libc", "Tick_Qt"], None),
    ("reading the local clock", "Now", [], None),
]


def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"]).removeprefix("BM_")
        # With repetitions take the median; a single run stands for itself.
        if b.get("aggregate_name") == "median" or (b.get("run_type") == "iteration" and name not in runs):
            runs[name] = (b["cpu_time"], b.get("allocs/iter", float("nan")))
    return runs


def main(path):
    runs = load(path)
    print("| job | candidate | ns per call (median CPU) | heap allocations per call | ours faster by | goal |")
    print("|---|---|---|---|---|---|")
    for job, ours, others, goal in GROUPS:
        if ours not in runs:
            continue
        present = [o for o in others if o in runs]
        ns, allocs = runs[ours]
        if present:
            fastest = min(runs[o][0] for o in present)
            by = f"{fastest / ns:.2f}×"
            verdict = "" if goal is None else (f"≥ {goal:g}×: " + ("met" if fastest / ns >= goal else "missed"))
        else:
            by, verdict = "", ""
        if ours == "Timer1Timer":
            verdict = "no allocation: " + ("met" if allocs == 0 else "missed")
        print(f"| {job} | **{ours}** | {ns:.1f} | {allocs:g} | {by} | {verdict} |")
        for o in present:
            o_ns, o_allocs = runs[o]
            print(f"| | {o} | {o_ns:.1f} | {o_allocs:g} | | |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
