"""Wake-ups of a process: the context switches of all its threads, voluntary
(each sleep ends in one) and involuntary (preemption), from
/proc/PID/task/*/status. The benchmark and the end-to-end tests count them
alike."""

import os


def thread_switches(pid):
    """{thread id: context switches so far} of the live threads of pid."""
    out = {}
    base = f"/proc/{pid}/task"
    for tid in os.listdir(base):
        try:
            with open(f"{base}/{tid}/status") as f:
                out[tid] = sum(int(line.split()[1]) for line in f
                               if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended
    return out


def context_switches(pid):
    """All the context switches of pid's live threads so far."""
    return sum(thread_switches(pid).values())
