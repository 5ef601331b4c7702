"""A private desktop session for driving the clock from outside.

Its runner becomes a child subreaper and starts, in a folder of the
session's own, a session bus and a display server of one of the kinds of
DISPLAYS (Xvfb, alone or with openbox or KWin managing its windows, a
headless Weston or sway with no X server at all, GNOME's Mutter with its
Xwayland, or KWin on Wayland); for a start without any display, none of
these. Whatever any of them leaves behind (at-spi2-registryd
outlives its bus) is reparented to the runner, which kills and reaps the
whole tree at the end, also when the test fails or times out. The
end-to-end tests' fixtures (conftest.py) start a session so, and run_outer
runs a command of its own inside one, for the soak run and the benchmark.
"""

import ctypes
import os
import pwd
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from typing import Callable, NamedTuple, Optional

import psutil

X11, OPENBOX, KWIN, WAYLAND, SWAY, NO_DISPLAY = "x11", "openbox", "kwin", "wayland", "sway", "no-display"
GNOME, KWIN_WAYLAND = "gnome", "kwin-wayland"
WAYLAND_SOCKET = "wayland-countdown"  # in the run's own XDG_RUNTIME_DIR
AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# KWin's Breeze frames, Plasma 6's plugin or Plasma 5's: the one installed,
# or Plasma 6's for a skip to name.
BREEZE_PLUGINS = ("/usr/lib/x86_64-linux-gnu/qt6/plugins/org.kde.kdecoration3/org.kde.breeze.so",
                  "/usr/lib/x86_64-linux-gnu/qt5/plugins/org.kde.kdecoration2/breezedecoration.so")
BREEZE_FRAMES = next((path for path in BREEZE_PLUGINS if os.path.exists(path)), BREEZE_PLUGINS[0])

# One output of the size Xvfb's screen has, and no X server beside it.
SWAY_CONFIG = """\
output HEADLESS-1 resolution 1280x800
xwayland disable
"""

PR_SET_CHILD_SUBREAPER = 36
PR_SET_PDEATHSIG = 1


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _die_with_parent():
    # Runs in the child between fork and exec: if the runner is killed
    # outright, its direct children go with it.
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def spawn(argv, **kwargs):
    return subprocess.Popen(argv, preexec_fn=_die_with_parent, **kwargs)


def wait_until_ready(process, name, ready, doing, timeout):
    """Waits while process runs until ready() gives something true, and
    returns that; raises RuntimeError where process exits first ("NAME
    exited with N") or the time runs out ("NAME did not DOING in time")."""
    end = time.monotonic() + timeout
    while not (result := ready()):
        if process.poll() is not None:
            raise RuntimeError(f"{name} exited with {process.returncode}")
        if time.monotonic() > end:
            raise RuntimeError(f"{name} did not {doing} in time")
        time.sleep(0.02)
    return result


def descendants():
    """The processes below this one, zombies not yet reaped among them."""
    return psutil.Process().children(recursive=True)


def _reap_all():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return True
        if pid == 0:
            return False


def stop_tree(grace=1.0, deadline=5.0):
    """Ends every process below this one: SIGTERM, then SIGKILL after the
    grace period; reaps them all."""
    _signal(descendants(), signal.SIGTERM)
    end = time.monotonic() + grace
    while time.monotonic() < end:
        if _reap_all() and not descendants():
            return
        time.sleep(0.02)
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        left = descendants()
        _signal(left, signal.SIGKILL)
        if _reap_all() and not left:
            return
        time.sleep(0.02)


def _signal(processes, sig):
    for p in processes:
        try:
            p.send_signal(sig)
        except psutil.NoSuchProcess:
            pass


def read_line(process, fd, what, timeout):
    """The first line process writes to the pipe fd, which it is given to
    say where it listens (its display, its bus's address)."""
    os.set_blocking(fd, False)
    line = b""
    end = time.monotonic() + timeout
    try:
        while not line.endswith(b"\n"):
            if process.poll() is not None:
                raise RuntimeError(f"{what} exited with {process.returncode}")
            if time.monotonic() > end:
                raise RuntimeError(f"{what} did not say where it listens in time")
            try:
                chunk = os.read(fd, 256)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                raise RuntimeError(f"{what} closed its pipe")
            line += chunk
    finally:
        os.close(fd)
    return line.decode().strip()


def start_with_pipe(argv, what, timeout=5.0, **kwargs):
    """Starts argv, in which "{fd}" stands for the pipe it answers on;
    returns (process, the line it wrote)."""
    read_end, write_end = os.pipe()
    process = spawn([a.format(fd=write_end) for a in argv], pass_fds=(write_end,),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
    os.close(write_end)
    return process, read_line(process, read_end, what, timeout)


def start_xvfb():
    """Starts Xvfb on the first free display; returns (process, ":N")."""
    xvfb, number = start_with_pipe(["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x800x24",
                                    "-nolisten", "tcp", "-noreset"], "Xvfb")
    return xvfb, ":" + number


SESSION_BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "session-bus.conf")


def start_session_bus(env):
    """Starts a session bus, as dbus-run-session does, but one that starts
    no service on demand (SESSION_BUS_CONFIG); returns what its clients'
    environment gets."""
    _, address = start_with_pipe(["dbus-daemon", f"--config-file={SESSION_BUS_CONFIG}", "--nofork", "--nopidfile",
                                  "--print-address={fd}"], "dbus-daemon", env=env)
    return {"DBUS_SESSION_BUS_ADDRESS": address}


# The font of openbox's title bars (Debian's fonts-dejavu-core), which
# makes the frame's height.
OPENBOX_TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def openbox_config(folder):
    """Debian's openbox configuration with its title font named, rather than
    "sans", whose face (and so the frame's height) depends on the fonts a
    machine happens to have: KDE's packages bring Noto Sans, whose title bar
    is a pixel taller. Returns the path of a copy in folder."""
    with open("/etc/xdg/openbox/rc.xml", encoding="utf-8") as f:
        rc = f.read().replace("<name>sans</name>", "<name>DejaVu Sans</name>")
    path = os.path.join(folder, "openbox-rc.xml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(rc)
    return path


def start_window_manager(argv, env, timeout=10.0):
    """Starts the window manager of argv with env (its DISPLAY among them)
    and returns it once it manages the screen (it has set
    _NET_SUPPORTING_WM_CHECK on the root window)."""
    from Xlib import X, display as xdisplay
    name = os.path.basename(argv[0])
    wm = spawn(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x = xdisplay.Display(env["DISPLAY"])
    check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
    try:
        wait_until_ready(wm, name, lambda: x.screen().root.get_full_property(check, X.AnyPropertyType) is not None,
                         "take the screen", timeout)
    finally:
        x.close()
    return wm


def start_x11(folder, env):
    _, display = start_xvfb()
    return {"DISPLAY": display}


def start_openbox(folder, env):
    x = start_x11(folder, env)
    start_window_manager(["openbox", "--sm-disable", "--config-file", openbox_config(folder)], dict(env, **x))
    return x


def start_kwin(folder, env):
    """KWin as Plasma's X11 session runs it, with its Breeze frames
    (BREEZE_FRAMES, Debian's kwin-style-breeze: without it KWin frames
    nothing), but no compositing, which only costs time here. It is given no
    session bus, which it would take services from, and writes its settings
    and caches under the session's HOME."""
    x = start_x11(folder, env)
    env = {k: v for k, v in env.items() if k not in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                                     "XDG_STATE_HOME", "DBUS_SESSION_BUS_ADDRESS")}
    start_window_manager(["kwin_x11", "--replace"], dict(env, QT_QPA_PLATFORM="xcb", KWIN_COMPOSE="N", **x),
                         timeout=20.0)
    return x


def answers(path):
    """Whether something accepts connections on the Unix socket path."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
            return True
        except OSError:
            return False


def start_weston(folder, env, timeout=10.0):
    """Starts a headless Weston listening on WAYLAND_SOCKET in the session's
    runtime folder, and returns once the socket accepts connections."""
    runtime = env["XDG_RUNTIME_DIR"]
    weston = spawn(["weston", "--backend=headless-backend.so", f"--socket={WAYLAND_SOCKET}",
                    "--no-config", "--idle-time=0", f"--log={os.path.join(runtime, 'weston.log')}"],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(runtime, WAYLAND_SOCKET)
    wait_until_ready(weston, "weston", lambda: answers(path), "open its socket", timeout)
    return {"WAYLAND_DISPLAY": WAYLAND_SOCKET}


def start_sway(folder, env, timeout=10.0):
    """Starts a headless sway with its runtime folder and configuration in
    a folder of its own in the session's; returns what its clients'
    environment needs once it answers: WAYLAND_DISPLAY as an absolute path,
    and SWAYSOCK for swaymsg. sway refuses to run as root, so a root runner
    starts it as nobody, whose its folder then is; the root client reaches
    its sockets all the same."""
    folder = os.path.join(folder, "sway")
    os.mkdir(folder, 0o700)
    argv = ["sway", "-c", os.path.join(folder, "config")]
    with open(argv[2], "w") as f:
        f.write(SWAY_CONFIG)
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        for path in (folder, argv[2]):
            os.chown(path, nobody.pw_uid, nobody.pw_gid)
        argv = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"] + argv
    env = {"PATH": os.environ["PATH"], "HOME": folder, "XDG_RUNTIME_DIR": folder,
           "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1"}
    sway = spawn(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def sockets():
        # It names its sockets itself: wayland-N, sway-ipc.UID.PID.sock.
        names = os.listdir(folder)
        wayland = [os.path.join(folder, n) for n in names if re.fullmatch(r"wayland-\d+", n)]
        ipc = [os.path.join(folder, n) for n in names if n.startswith("sway-ipc.") and n.endswith(".sock")]
        if wayland and ipc and answers(wayland[0]) and answers(ipc[0]):
            return {"WAYLAND_DISPLAY": wayland[0], "SWAYSOCK": ipc[0]}
        return None

    return wait_until_ready(sway, "sway", sockets, "open its sockets", timeout)


def start_mutter(folder, env, timeout=20.0):
    """Mutter as GNOME Shell runs it, headless: the Wayland compositor, on
    WAYLAND_SOCKET, with its Xwayland, whose window manager it is too.
    Returns what GNOME's clients' environment gets: Xwayland's DISPLAY and
    XAUTHORITY, which Mutter hands only to the command it runs (here one
    that writes them down and sleeps), and the session's names."""
    told = os.path.join(folder, "mutter-environment")
    mutter = spawn(["mutter", "--headless", "--wayland", f"--wayland-display={WAYLAND_SOCKET}",
                    "--virtual-monitor", "1280x800", "--",
                    "sh", "-c", f'env > "{told}.new" && mv "{told}.new" "{told}" && exec sleep infinity'],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until_ready(mutter, "mutter", lambda: os.path.exists(told), "start its Xwayland", timeout)
    with open(told) as f:
        given = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    return {"DISPLAY": given["DISPLAY"], "XAUTHORITY": given["XAUTHORITY"], "WAYLAND_DISPLAY": WAYLAND_SOCKET,
            "XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_TYPE": "wayland"}


def start_kwin_wayland(folder, env, timeout=20.0):
    """KWin as Plasma's Wayland session runs it, headless (--virtual),
    drawing its Breeze frames itself, on WAYLAND_SOCKET; returns once the
    socket accepts connections. Debian's kwin_wayland carries a file
    capability (cap_sys_resource), which a container may refuse at exec: a
    copy without it runs."""
    copy = os.path.join(folder, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), copy)
    kwin = spawn([copy, "--virtual", "--no-lockscreen", "--socket", WAYLAND_SOCKET, "--width", "1280",
                  "--height", "800"], env=dict(env, KWIN_COMPOSE="Q"),
                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(env["XDG_RUNTIME_DIR"], WAYLAND_SOCKET)
    wait_until_ready(kwin, "kwin_wayland", lambda: answers(path), "open its socket", timeout)
    return {"WAYLAND_DISPLAY": WAYLAND_SOCKET, "XDG_CURRENT_DESKTOP": "KDE", "XDG_SESSION_TYPE": "wayland"}


class Display(NamedTuple):
    """A kind of display server a session can have."""
    platform: Optional[str]  # Qt's platform for the program there (xcb, wayland); None: no display
    start: Optional[Callable[[str, dict], dict]]  # (the session's folder, its clients' environment) -> what that gets
    commands: tuple = ()  # what it runs, and what drives the program there
    files: tuple = ()  # what else it needs installed
    # Whether the program is left to choose its platform there, as a user
    # leaves it, rather than told it (QT_QPA_PLATFORM): it is `platform`.
    chooses: bool = False


# Each kind, by the name of its label and its tests' marker (the same with
# "_" for "-"). Every one with a platform runs with a session bus.
DISPLAYS = {
    X11: Display("xcb", start_x11, ("Xvfb", "xdotool")),
    OPENBOX: Display("xcb", start_openbox, ("Xvfb", "openbox", "xdotool")),
    KWIN: Display("xcb", start_kwin, ("Xvfb", "kwin_x11", "xdotool"), (BREEZE_FRAMES,)),
    WAYLAND: Display("wayland", start_weston, ("weston",)),
    SWAY: Display("wayland", start_sway, ("sway", "swaymsg", "setpriv")),
    # GNOME on Wayland, where the program asks for Xwayland itself.
    GNOME: Display("xcb", start_mutter, ("mutter", "Xwayland", "xdotool"), chooses=True),
    KWIN_WAYLAND: Display("wayland", start_kwin_wayland, ("kwin_wayland",), (BREEZE_FRAMES,)),
    NO_DISPLAY: Display(None, None),
}


def new_folder():
    """The session's own folder: its clients' runtime folder and HOME
    (runtime, mode 0700) inside it, and the display server's files."""
    folder = tempfile.mkdtemp(prefix="countdown-e2e-")
    os.chmod(folder, 0o711)  # sway's user reaches its own folder in it
    os.mkdir(os.path.join(folder, "runtime"), 0o700)
    return folder


def client_environment(folder):
    """The environment of the session's clients, before its bus and its
    display server are known: nothing of the desktop the runner may be in."""
    runtime = os.path.join(folder, "runtime")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime, GSETTINGS_BACKEND="memory")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    return env


def start(display, folder):
    """Starts the session's bus and its display server of the kind display
    in folder; returns its clients' environment."""
    env = client_environment(folder)
    if DISPLAYS[display].platform:
        env.update(start_session_bus(env))
        env.update(DISPLAYS[display].start(folder, env))
    return env


def end(folder):
    """Stops every process of the session and removes its folder; returns
    the processes that survived."""
    stop_tree()
    shutil.rmtree(folder, ignore_errors=True)
    return descendants()


SURVIVED = "processes survived the clean-up"


def run_outer(inner_argv, timeout, display=X11):
    """Runs inner_argv in a session with the display server `display` (a
    key of DISPLAYS); returns its exit code, or 124 after the timeout.
    Leaves no process behind."""
    become_subreaper()
    folder = new_folder()
    interrupted = []

    def on_signal(signum, _frame):
        interrupted.append(signum)
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, on_signal)
    code = 1
    try:
        inner = spawn(inner_argv, env=start(display, folder))
        try:
            code = inner.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            print(f"e2e: gave up after {timeout} s", file=sys.stderr)
            code = 124
    except KeyboardInterrupt:
        code = 128 + (interrupted[0] if interrupted else signal.SIGINT)
    finally:
        if end(folder):
            print(f"e2e: {SURVIVED}", file=sys.stderr)
            code = code or 1
    return code
