"""What the kernel shows of a running process under /proc."""

import os


def descriptors(pid):
    """Process pid's open descriptors, {number: what it refers to} as
    readlink shows it ("socket:[123]", "anon_inode:[timerfd]", a path);
    one closed while they are read is left out."""
    found = {}
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            found[int(fd)] = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
    return found
