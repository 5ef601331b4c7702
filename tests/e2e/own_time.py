"""The program's time apart from the machine's: a clock of its own
(libfaketime) or a zone of its own (a mount namespace), and the zones the
scenarios give it."""

import functools
import os
import re
import subprocess
import tempfile
import time
from datetime import datetime
from zoneinfo import ZoneInfo

from words import clock_text

LIBFAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
NEW_YORK = "America/New_York"
SEOUL = "Asia/Seoul"
ZONEINFO = "/usr/share/zoneinfo"


@functools.lru_cache
def sanitizer_runtimes(program):
    """The sanitizers' runtimes the program links (AddressSanitizer's),
    as the loader finds them; none for a build without."""
    linked = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    return re.findall(r"=> (\S*/libasan\.so[.\d]*) ", linked)


class FakeTime:
    """A clock of the program's own, from libfaketime, in the zone `zone`:
    it reads `start` (a wall time there) as the program starts and runs at
    real speed from there. The runner, the display server and the buses keep
    the real clock and the machine's zone."""

    def __init__(self, start, zone, fold=0):
        self.zone_name = zone
        self.wall_start, self.fold = start, fold
        self.offset = None  # the program's clock minus the real one, once started

    @functools.cached_property
    def zone(self):
        # Read when the scenario plays: collecting the scenarios reads no zone file.
        return ZoneInfo(self.zone_name)

    def instant(self, wall, fold=0):
        """Seconds since the epoch of a wall time in the zone; fold=1 is the
        second showing of a time the night shows twice."""
        return datetime.fromisoformat(wall).replace(tzinfo=self.zone, fold=fold).timestamp()

    def environment(self, program):
        """What the program's environment gets, taken just before it starts.
        A sanitizer's runtime that the program links must come before any
        preloaded library: it is preloaded first."""
        # An offset from the real clock, not a start-at time ("@..."): that
        # one starts when the library is loaded, a moment the runner cannot
        # see, while with an offset it knows the program's clock to the
        # millisecond. The offset stays, so no FAKETIME_NO_CACHE.
        preload = ":".join(p for p in (*sanitizer_runtimes(program), LIBFAKETIME, os.environ.get("LD_PRELOAD")) if p)
        self.offset = self.instant(self.wall_start, self.fold) - time.time()
        return {"LD_PRELOAD": preload, "FAKETIME": f"{self.offset:+.3f}",
                # Qt's timers keep the real monotonic clock.
                "FAKETIME_DONT_FAKE_MONOTONIC": "1",
                "TZ": self.zone_name}

    def at(self, real):
        """The program's clock at the real time `real`."""
        return real + self.offset

    def real(self, fake):
        """The real time at which the program's clock reads `fake`."""
        return fake - self.offset

    def text(self, fake):
        return clock_text(fake, self.zone)


class ZoneOfItsOwn:
    """The program in a mount namespace of its own with TZ unset, so that its
    zone is its /etc/localtime, which the scenario sets anew while it runs;
    the machine's stays as it is. The zone file is mounted over
    /etc/localtime, or (symlink=True) /etc/localtime is a symlink in an
    overlay over /etc, replaced as timedatectl does: a new symlink renamed
    over it."""

    def __init__(self, zone, symlink=False):
        self.first = zone
        self.symlink = symlink

    def command(self, program):
        if self.symlink:
            layers = tempfile.mkdtemp(dir=os.environ["XDG_RUNTIME_DIR"])  # the run's: removed after it
            setup = (f"mkdir {layers}/upper {layers}/work && mount -t overlay overlay"
                     f" -o lowerdir=/etc,upperdir={layers}/upper,workdir={layers}/work /etc"
                     ' && ln -sfn "$1" /etc/localtime')
        else:
            setup = 'mount --bind "$1" /etc/localtime'
        return ["unshare", "-m", "--propagation", "private", "sh", "-c", f'{setup} && exec "$2"', "sh",
                os.path.join(ZONEINFO, self.first), program]

    def set(self, pid, zone):
        """Sets the zone of process pid's namespace anew."""
        if self.symlink:
            script = 'ln -s "$1" /etc/.localtime-new && mv -T /etc/.localtime-new /etc/localtime'
        else:
            script = 'mount --bind "$1" /etc/localtime'
        subprocess.run(["nsenter", "-t", str(pid), "-m", "-r", "sh", "-c", script, "sh", os.path.join(ZONEINFO, zone)],
                       check=True, timeout=5)
