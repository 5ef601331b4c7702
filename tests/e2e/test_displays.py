"""Display servers and a start without one: the window as a Wayland client
with no X server, on X11 through Xwayland in GNOME's Wayland session unless
Wayland is asked for, the one line and status 1 wherever Qt finds no
display, Qt's start-up lines held back until the display is up."""

import os
import shutil
import subprocess
import tempfile
import time

import psutil
import pytest

import session
from checks import typed_duration_counts_down_then_up, window_shows_the_clock
from processes import descriptors
from wayland_protocol import window_geometries


def socket_inodes(pid):
    return {int(target[8:-1]) for target in descriptors(pid).values() if target.startswith("socket:[")}


def connected_to(pid, path):
    """Whether process pid holds a connection to the Unix socket path: the
    server's end of it carries the path, and its peer is one of pid's
    sockets (from the kernel's socket table, through ss)."""
    mine = socket_inodes(pid)
    table = subprocess.run(["ss", "-x", "-H"], capture_output=True, text=True, check=True).stdout
    for row in table.splitlines():
        # Netid State Recv-Q Send-Q Local-Address Local-Inode Peer-Address Peer-Inode
        fields = row.split()
        if len(fields) >= 8 and fields[4] == path and int(fields[7]) in mine:
            return True
    return False


@pytest.mark.wayland
@pytest.mark.needs("ss")
def test_wayland_client_ticks_and_counts_down(clock):
    """Under Weston with no X server: the window is a Wayland client of the
    compositor, its controls carry their accessible names (Clock finds each
    by it), Edit1 ticks, and a countdown typed and started through AT-SPI
    counts down."""
    pid = clock.process.pid
    assert "DISPLAY" not in psutil.Process(pid).environ(), "the program was given an X display"
    compositor = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
    assert connected_to(pid, compositor), f"the program holds no connection to {compositor}"
    window_shows_the_clock(clock)
    typed_duration_counts_down_then_up(clock)


def platforms_loaded(pid):
    """Which of Qt's X11 and Wayland platforms process pid has loaded."""
    with open(f"/proc/{pid}/maps") as f:
        maps = f.read()
    return {plugin for plugin in ("libqxcb.so", "libqwayland-generic.so") if plugin in maps}


@pytest.mark.gnome
def test_gnome_on_wayland_runs_it_on_xwayland(clock):
    """In GNOME's Wayland session, where Xwayland serves and no platform is
    named, the window is an X11 window of Xwayland, framed by Mutter."""
    assert platforms_loaded(clock.process.pid) == {"libqxcb.so"}, "Qt's platform"
    assert any(clock.x.frame_extents(clock.xwindow)), "Mutter's frame (_NET_FRAME_EXTENTS)"


@pytest.mark.gnome
@pytest.mark.environment(QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1")
def test_gnome_runs_it_on_wayland_when_asked(capfd, clock):
    """The control row: QT_QPA_PLATFORM=wayland still runs it on Wayland,
    where Mutter leaves the frame to Qt; fitted to Qt's frame as it shows,
    the window's first frame has the size it keeps."""
    assert platforms_loaded(clock.process.pid) == {"libqwayland-generic.so"}, "Qt's platform"
    sizes = window_geometries(capfd.readouterr().err)
    assert sizes and len(set(sizes)) == 1, f"the window's sizes, first to last: {sizes}"


def free_x_display():
    """A display number no X server listens on."""
    with open("/proc/net/unix") as f:
        table = f.read()
    for n in range(90, 1000):
        socket_path = f"/tmp/.X11-unix/X{n}"
        if not (os.path.exists(socket_path) or os.path.exists(f"/tmp/.X{n}-lock")
                or f"@{socket_path}\n" in table):
            return f":{n}"
    raise RuntimeError("no free X display number")


def without_platform_plugins(program, folder):
    """A copy of program whose Qt looks for its plugins in an empty folder."""
    plugins = os.path.join(folder, "plugins")
    os.makedirs(os.path.join(plugins, "platforms"))
    with open(os.path.join(folder, "qt.conf"), "w") as f:
        f.write(f"[Paths]\nPlugins={plugins}\n")
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    return copy


def start_without_display(program, env, timeout=10):
    base = {"PATH": os.environ["PATH"], "HOME": os.environ["HOME"], "LANG": "C.UTF-8"}
    try:
        done = subprocess.run([program], env=dict(base, **env), capture_output=True, timeout=timeout,
                              cwd=os.environ["HOME"])
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running after {timeout} s") from None
    return done.returncode, done.stderr.decode("utf-8", "replace")


@pytest.mark.no_display
def test_no_display_ends_with_one_line_and_status_1(program):
    """Wherever Qt finds no display, the program says in one line what is
    missing and how to give it, and exits with status 1: no abort, no core,
    none of Qt's own lines and no advice to reinstall."""
    runtime = os.environ["XDG_RUNTIME_DIR"]  # the run's own, empty: no compositor in it
    nowhere = free_x_display()
    plugins = tempfile.mkdtemp(dir=runtime)
    cases = [
        # (case, program, environment beyond PATH, HOME and LANG, what the line names)
        ("nothing set", program, {}, ["neither DISPLAY", "WAYLAND_DISPLAY", "set DISPLAY"]),
        ("DISPLAY names no X server", program, {"DISPLAY": nowhere},
         [f"X display {nowhere} that DISPLAY names", "set DISPLAY to a running one"]),
        ("QT_QPA_PLATFORM=xcb without DISPLAY", program,
         {"QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-gone"},
         ["DISPLAY is not set", "set DISPLAY"]),
        ("QT_QPA_PLATFORM=wayland, no compositor", program,
         {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime},
         ["asks for Wayland", f"no compositor can be reached at {runtime}/wayland-0", "set WAYLAND_DISPLAY"]),
        ("QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY names no compositor", program,
         {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-gone"},
         [f"{runtime}/wayland-gone, which WAYLAND_DISPLAY names"]),
        # libwayland says so itself, past Qt, on its way to the failure.
        ("QT_QPA_PLATFORM=wayland without XDG_RUNTIME_DIR", program, {"QT_QPA_PLATFORM": "wayland"},
         ["XDG_RUNTIME_DIR", "is not set", "set XDG_RUNTIME_DIR"]),
        # Qt tries Wayland first, then X11: both are missing.
        ("WAYLAND_DISPLAY names no compositor, no DISPLAY", program,
         {"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-gone"},
         [f"{runtime}/wayland-gone", "DISPLAY is not set"]),
        # Under GNOME the program asks for X11 first, then Wayland.
        ("GNOME on Wayland, neither answers", program,
         {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": "wayland-gone",
          "DISPLAY": nowhere},
         [f"the X display {nowhere} that DISPLAY names cannot be opened, and no Wayland compositor "
          f"can be reached at {runtime}/wayland-gone"]),
        ("QT_QPA_PLATFORM names no platform", program, {"QT_QPA_PLATFORM": "nosuch", "DISPLAY": nowhere},
         ['"nosuch"', "unset QT_QPA_PLATFORM"]),
        ("Wayland plugin missing", without_platform_plugins(program, plugins),
         {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime}, ["install qt6-wayland"]),
    ]
    failed = []
    for case, started, env, named in cases:
        status, err = start_without_display(started, env)
        lines = err.splitlines()
        problems = []
        if status != 1:
            problems.append(f"killed by signal {-status}" if status < 0 else f"exit status {status}")
        if len(lines) != 1 or not err.endswith("\n"):
            problems.append(f"{len(lines)} lines on stderr")
        if "reinstall" in err.lower():
            problems.append("advice to reinstall")
        if not err.startswith(f"{os.path.basename(program)}: "):
            problems.append("no program name first")
        problems += [f"no {n!r}" for n in named if n not in err]
        if problems:
            failed.append(f"{case}: {', '.join(problems)}; stderr: {err!r}")
    assert not failed, "\n  ".join(["starts without a display:"] + failed)


@pytest.mark.no_display
def test_start_up_lines_shown_once_the_display_is_up(program):
    """What Qt prints while its platform starts is held back in case the
    start fails, and shown once it is up."""
    env = {"PATH": os.environ["PATH"], "HOME": os.environ["HOME"], "LANG": "C.UTF-8",
           "XDG_RUNTIME_DIR": os.environ["XDG_RUNTIME_DIR"], "QT_QPA_PLATFORM": "offscreen",
           "QT_LOGGING_RULES": "qt.qpa.plugin.debug=true"}
    process = session.spawn([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    shown = []

    def read_lines():
        os.set_blocking(process.stderr.fileno(), False)
        chunk = process.stderr.read()
        if chunk:
            shown.append(chunk.decode("utf-8", "replace"))
        return "init_platform called" in "".join(shown)
    try:
        end = time.monotonic() + 10
        while not read_lines():
            assert process.poll() is None, f"the program ended with {process.returncode}: {''.join(shown)!r}"
            assert time.monotonic() < end, f"no start-up line from Qt after 10 s: {''.join(shown)!r}"
            time.sleep(0.05)
    finally:
        process.kill()
        process.wait()
