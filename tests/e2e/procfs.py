"""What /proc says of a running process, for the scripts that watch the
program from outside: its status lines, its children, the CPU time it has
used and its threads' CPU time, and its wake-ups, the context switches of
all its threads, voluntary (each sleep ends in one) and involuntary
(preemption). The benchmark, the soak run and the end-to-end tests read
them alike."""

import os

VOLUNTARY, INVOLUNTARY = "voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"


def status(pid, key):
    """The number after "key:" in /proc/PID/status (KiB for the memory
    lines, such as VmRSS), or None when the process has no such line."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return None


def stat(pid):
    """The fields of /proc/PID/stat after the command name, which is in
    parentheses and may hold blanks: [1] is the parent's pid, [11] and [12]
    the user and system time in clock ticks."""
    with open(f"/proc/{pid}/stat", "rb") as f:
        line = f.read()
    return line[line.rindex(b")") + 2:].split()


def children(pid):
    """The pids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if int(stat(entry)[1]) == pid:
                found.append(int(entry))
        except OSError:
            pass  # the process ended
    return found


def cpu_seconds(pid):
    """The CPU time pid has used so far, its own and the system's for it."""
    fields = stat(pid)
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_switches(pid, kinds=(VOLUNTARY, INVOLUNTARY)):
    """{thread id: context switches of those kinds so far} of the live
    threads of pid."""
    out = {}
    base = f"/proc/{pid}/task"
    for tid in os.listdir(base):
        try:
            with open(f"{base}/{tid}/status") as f:
                out[tid] = sum(int(line.split()[1]) for line in f if line.split(":")[0] in kinds)
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended
    return out


def thread_cpu_ns(pid):
    """{thread id: CPU time so far, ns} of the live threads of pid, from
    schedstat, which is exact where stat counts in ticks of 10 ms."""
    out = {}
    base = f"/proc/{pid}/task"
    for tid in os.listdir(base):
        try:
            with open(f"{base}/{tid}/schedstat") as f:
                out[tid] = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended
    return out


def context_switches(pid):
    """All the context switches of pid's live threads so far."""
    return sum(thread_switches(pid).values())
