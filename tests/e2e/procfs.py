"""What /proc says of a running process, for the scripts that watch the
program from outside."""


def status(pid, key):
    """The number after "key:" in /proc/PID/status (KiB for the memory
    lines, such as VmRSS), or None when the process has no such line."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return None
