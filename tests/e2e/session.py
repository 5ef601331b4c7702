"""A private desktop session for driving the clock from outside.

The runner process becomes a child subreaper, starts a display server (Xvfb,
alone or with openbox or KWin managing its windows, or a headless Weston or
sway with no X server at all) and runs the test inside
dbus-run-session with the accessibility bus; or, for the tests of a start
without any display, none of these. Whatever any of them leaves behind
(at-spi2-registryd outlives its bus) is reparented to the runner, which kills
and reaps the whole tree on the way out, also when the test fails or times
out.
"""

import atexit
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

import psutil

# The display servers run_outer can start: Xvfb alone, Xvfb with openbox or
# KWin managing its windows, a headless Weston, a headless sway tiling its
# windows, or none.
X11, OPENBOX, KWIN, WAYLAND, SWAY, NO_DISPLAY = "x11", "openbox", "kwin", "wayland", "sway", "no-display"
X_DISPLAYS = (X11, OPENBOX, KWIN)  # those with an X server
WAYLAND_SOCKET = "wayland-countdown"  # in the run's own XDG_RUNTIME_DIR
AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
BREEZE_FRAMES = "/usr/lib/x86_64-linux-gnu/qt5/plugins/org.kde.kdecoration2/breezedecoration.so"  # for KWin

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


def start_xvfb(timeout=5.0):
    """Starts Xvfb on the first free display; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    xvfb = spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                  "-nolisten", "tcp", "-noreset"],
                 pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    os.set_blocking(read_end, False)
    number = b""
    end = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            if xvfb.poll() is not None:
                raise RuntimeError(f"Xvfb exited with {xvfb.returncode}")
            if time.monotonic() > end:
                raise RuntimeError("Xvfb did not report a display in time")
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                raise RuntimeError("Xvfb closed its display pipe")
            number += chunk
    finally:
        os.close(read_end)
    return xvfb, ":" + number.decode().strip()


# The font of openbox's title bars (Debian's fonts-dejavu-core), which
# makes the frame's height.
OPENBOX_TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def openbox_config():
    """Debian's openbox configuration with its title font named, rather than
    "sans", whose face (and so the frame's height) depends on the fonts a
    machine happens to have: KDE's packages bring Noto Sans, whose title bar
    is a pixel taller. Returns the path of a copy that goes at exit."""
    with open("/etc/xdg/openbox/rc.xml", encoding="utf-8") as f:
        rc = f.read().replace("<name>sans</name>", "<name>DejaVu Sans</name>")
    folder = tempfile.mkdtemp(prefix="countdown-openbox-")
    atexit.register(shutil.rmtree, folder, True)
    path = os.path.join(folder, "rc.xml")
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
    end = time.monotonic() + timeout
    try:
        while x.screen().root.get_full_property(check, X.AnyPropertyType) is None:
            if wm.poll() is not None:
                raise RuntimeError(f"{name} exited with {wm.returncode}")
            if time.monotonic() > end:
                raise RuntimeError(f"{name} did not take the screen in time")
            time.sleep(0.05)
    finally:
        x.close()
    return wm


def start_openbox(display):
    return start_window_manager(["openbox", "--sm-disable", "--config-file", openbox_config()],
                                dict(os.environ, DISPLAY=display))


def start_kwin(env):
    """KWin as Plasma's X11 session runs it, with its Breeze frames
    (BREEZE_FRAMES, Debian's kwin-style-breeze: without it KWin frames
    nothing), but no compositing, which only costs time here. It needs no
    session bus. env is the run's, with its DISPLAY; KWin writes its
    settings and caches under its HOME."""
    env = {k: v for k, v in env.items() if k not in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                                     "XDG_STATE_HOME")}
    return start_window_manager(["kwin_x11", "--replace"],
                                dict(env, QT_QPA_PLATFORM="xcb", KWIN_COMPOSE="N"), timeout=20.0)


def answers(path):
    """Whether something accepts connections on the Unix socket path."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
            return True
        except OSError:
            return False


def start_weston(runtime, timeout=10.0):
    """Starts a headless Weston listening on WAYLAND_SOCKET in runtime;
    returns the process once the socket accepts connections."""
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    weston = spawn(["weston", "--backend=headless-backend.so", f"--socket={WAYLAND_SOCKET}",
                    "--no-config", "--idle-time=0", f"--log={os.path.join(runtime, 'weston.log')}"],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(runtime, WAYLAND_SOCKET)
    end = time.monotonic() + timeout
    while not answers(path):
        if weston.poll() is not None:
            raise RuntimeError(f"weston exited with {weston.returncode}")
        if time.monotonic() > end:
            raise RuntimeError("weston did not open its socket in time")
        time.sleep(0.02)
    return weston


def start_sway(folder, timeout=10.0):
    """Starts a headless sway with its runtime folder and configuration in
    folder; returns what its clients' environment needs once it answers:
    WAYLAND_DISPLAY as an absolute path, and SWAYSOCK for swaymsg. sway
    refuses to run as root, so a root runner starts it as nobody, whose the
    folder then is; the root client reaches its sockets all the same."""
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
    end = time.monotonic() + timeout
    while True:
        # It names its sockets itself: wayland-N, sway-ipc.UID.PID.sock.
        names = os.listdir(folder)
        wayland = [os.path.join(folder, n) for n in names if re.fullmatch(r"wayland-\d+", n)]
        ipc = [os.path.join(folder, n) for n in names if n.startswith("sway-ipc.") and n.endswith(".sock")]
        if wayland and ipc and answers(wayland[0]) and answers(ipc[0]):
            return {"WAYLAND_DISPLAY": wayland[0], "SWAYSOCK": ipc[0]}
        if sway.poll() is not None:
            raise RuntimeError(f"sway exited with {sway.returncode}")
        if time.monotonic() > end:
            raise RuntimeError("sway did not open its sockets in time")
        time.sleep(0.02)


def run_outer(inner_argv, timeout, display=X11):
    """Runs inner_argv with the display server `display` (X11, OPENBOX,
    KWIN, WAYLAND, SWAY or NO_DISPLAY) and, with a display, in a fresh D-Bus session; returns its
    exit code, or 124 after the timeout. Leaves no process behind."""
    become_subreaper()
    runtime = tempfile.mkdtemp(prefix="countdown-e2e-")
    os.chmod(runtime, 0o700)
    # sway's own, beside the run's, which its user could not enter.
    compositor = tempfile.mkdtemp(prefix="countdown-sway-") if display == SWAY else None
    interrupted = []

    def on_signal(signum, _frame):
        interrupted.append(signum)
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, on_signal)
    code = 1
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime, GSETTINGS_BACKEND="memory")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        if display in X_DISPLAYS:
            _, env["DISPLAY"] = start_xvfb()
            if display == OPENBOX:
                start_openbox(env["DISPLAY"])
            elif display == KWIN:
                start_kwin(env)
        elif display == WAYLAND:
            start_weston(runtime)
            env["WAYLAND_DISPLAY"] = WAYLAND_SOCKET
        elif display == SWAY:
            env.update(start_sway(compositor))
        elif display != NO_DISPLAY:
            raise ValueError(f"no display server called {display!r}")
        if display != NO_DISPLAY:
            inner_argv = ["dbus-run-session", "--"] + inner_argv
        inner = spawn(inner_argv, env=env)
        try:
            code = inner.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            print(f"e2e: gave up after {timeout} s", file=sys.stderr)
            code = 124
    except KeyboardInterrupt:
        code = 128 + (interrupted[0] if interrupted else signal.SIGINT)
    finally:
        stop_tree()
        for folder in (runtime, compositor):
            if folder:
                shutil.rmtree(folder, ignore_errors=True)
        if descendants():
            print("e2e: processes survived the clean-up", file=sys.stderr)
            code = code or 1
    return code
