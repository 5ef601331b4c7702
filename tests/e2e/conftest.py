"""End-to-end tests of the clock: the built program started in a private
desktop session of its own and driven from outside, as a person or a
screen reader would.

    /usr/bin/python3 -m pytest tests/e2e/test_zone.py::test_zone_file_mounted_anew_while_running \\
        --program build/dev/app/countdown

(the system's interpreter: Debian's pyatspi and Xlib are only seen by it).
ctest runs each scenario so, in a pytest run of its own, as e2e.NAME (the
name without its test_): AT-SPI keeps the first accessibility bus a process
reaches, so a run plays one scenario with a display, and any number
without one. A run in which every scenario skipped exits with 77, ctest's
SKIP_RETURN_CODE.

A scenario is a test function of a test_*.py module here, one module for
each area of the program. It takes `clock`, the program running in its
session (driver.Clock, driver.XClock on an X server), or, started without a
display, `program`, the program's path, and says with markers what it asks
for:

- its display, one marker of session.DISPLAYS: x11 (Xvfb alone, the
  default), openbox, kwin, wayland (a headless Weston), sway, gnome
  (GNOME's Mutter with its Xwayland, where the program chooses its
  platform), kwin_wayland (KWin on Wayland), no_display (no display
  server, bus or AT-SPI). Each is also the label of its ctest
  test (no-display for no_display). A new kind is one entry of DISPLAYS:
  Qt's platform there, the function that starts it in the session's folder
  and returns what the clients' environment gets, and what it runs;
- its clock, libfaketime's: @pytest.mark.fake_time(FakeTime(start, zone))
  (own_time.py);
- its zone, set anew while it runs: @pytest.mark.zone(ZoneOfItsOwn(zone));
- its environment beyond what every run gives it:
  @pytest.mark.environment(LANG="ko_KR.UTF-8");
- what it needs beyond what its kind does: @pytest.mark.needs(PATH or
  COMMAND, ...);
- the desktop's settings portal on the session's bus, its colour scheme
  set before the program starts: @pytest.mark.portal("prefer-dark")
  (portal.py); the scenario takes it as `desktop_portal` to set it anew.
  The session's bus starts nothing on demand: without the marker there
  is no portal.

A new way to start the program is one more marker, registered in
pytest_configure and handed on by the clock fixture to driver.Clock. A
scenario skips, naming what is missing, where the machine lacks any of that (its
display server, the bus, AT-SPI, libfaketime, the zone files, ...). Every
run has its session's folder as HOME and XDG_RUNTIME_DIR, and ends with
every process of the session stopped: the run is a child subreaper, so
nothing a server leaves behind escapes, and one that survives the clean-up
fails the scenario. pytest-timeout (pytest.ini) bounds the whole run.
"""

import importlib.util
import os
import shutil
import signal

import pytest

pytest.register_assert_rewrite("checks")

from own_time import LIBFAKETIME, ZONEINFO  # noqa: E402
from session import (AT_SPI_BUS_LAUNCHER, DISPLAYS, SURVIVED, X11, become_subreaper,  # noqa: E402
                     client_environment, descendants, end, new_folder, start_session_bus, stop_tree)


def marker_of(kind):
    return kind.replace("-", "_")


def pytest_addoption(parser):
    parser.addoption("--program", help="the built program the scenarios start")
    parser.addoption("--refused-timer", metavar="LIBRARY",
                     help="a library that, preloaded, has the system refuse the program every timer")
    parser.addoption("--ctest-list", metavar="FILE",
                     help='writes "NAME DISPLAY NODE" to FILE for each scenario collected, for CMake')
    parser.addoption("--ctest-check", metavar="FILE",
                     help="fails unless FILE lists the scenarios collected, each as --ctest-list does")


def pytest_configure(config):
    for kind in DISPLAYS:
        config.addinivalue_line("markers", f"{marker_of(kind)}: played with the display server {kind}")
    for line in ("fake_time(FakeTime): the program's own clock", "zone(ZoneOfItsOwn): the program's own zone",
                 "environment(NAME=VALUE, ...): the program's environment beyond what every run gives it",
                 "needs(PATH or COMMAND, ...): what the scenario needs beyond what its display does",
                 "portal(SCHEME): the desktop's settings portal, its colour scheme SCHEME"):
        config.addinivalue_line("markers", line)

    def interrupt(_signum, _frame):
        raise KeyboardInterrupt  # ctest's stop too ends in the fixtures' clean-up

    signal.signal(signal.SIGTERM, interrupt)


def display_of(item):
    """The kind of display server item is played with: its marker's."""
    kinds = [kind for kind in DISPLAYS if item.get_closest_marker(marker_of(kind))]
    if len(kinds) > 1:
        raise pytest.UsageError(f"{item.nodeid} has the markers of {len(kinds)} displays: {', '.join(kinds)}")
    return kinds[0] if kinds else X11


@pytest.hookimpl(tryfirst=True)
def pytest_collection_modifyitems(items):
    for item in items:
        item.add_marker(marker_of(display_of(item)))  # so that -m x11 selects those of the default too


def pytest_collection_finish(session):
    config = session.config
    listed = [f"{item.name.removeprefix('test_')} {display_of(item)} {item.nodeid}" for item in session.items]
    if config.getoption("ctest_list"):
        with open(config.getoption("ctest_list"), "w") as f:
            f.write("".join(line + "\n" for line in listed))
    if config.getoption("ctest_check"):
        with open(config.getoption("ctest_check")) as f:
            tested = f.read().splitlines()
        problems = [f"scenario {line.split()[0]} has no ctest test: build again, which configures anew"
                    for line in listed if line not in tested]
        problems += [f"ctest runs {line.split()[0]}, which is no scenario" for line in tested if line not in listed]
        if problems:
            pytest.exit("\n".join(problems), returncode=1)
    played = [item for item in session.items if DISPLAYS[display_of(item)].platform]
    if len(played) > 1 and not config.option.collectonly:
        raise pytest.UsageError(f"{len(played)} scenarios with a display: AT-SPI keeps the first bus a process "
                                "reaches, so play one a run (as ctest does, each in a run of its own)")


outcomes = {"passed": 0, "skipped": 0}


def pytest_runtest_logreport(report):
    if report.skipped or (report.when == "call" and report.passed):
        outcomes[report.outcome] += 1


def pytest_sessionfinish(session):
    if descendants():  # a clean-up that was cut short
        stop_tree()
        if descendants():
            print(f"e2e: {SURVIVED}")
            session.exitstatus = 1
    if session.exitstatus == 0 and outcomes["skipped"] and not outcomes["passed"]:
        session.exitstatus = 77  # ctest's SKIP_RETURN_CODE


def marker_arg(item, name):
    marker = item.get_closest_marker(name)
    return marker.args[0] if marker else None


def missing(item):
    """What playing item needs and the machine lacks: its display server
    and what drives the program there; with a display, the session bus and
    AT-SPI; libfaketime for a clock of its own; util-linux's namespace tools
    for a zone of its own; the zone files of either; what it names."""
    kind = DISPLAYS[display_of(item)]
    commands, files, modules = list(kind.commands), list(kind.files), []
    if kind.platform:
        commands.append("dbus-daemon")
        files.append(AT_SPI_BUS_LAUNCHER)
        modules = ["gi", "pyatspi", "Xlib"]
    fake_time, zone = marker_arg(item, "fake_time"), marker_arg(item, "zone")
    if fake_time:
        files += [LIBFAKETIME, os.path.join(ZONEINFO, fake_time.zone_name)]
    if zone:
        commands += ["unshare", "nsenter", "mount"]
        files.append(os.path.join(ZONEINFO, zone.first))
    needs = list(item.get_closest_marker("needs").args) if item.get_closest_marker("needs") else []
    if item.get_closest_marker("portal"):
        import portal
        needs += portal.NEEDS
    for need in needs:
        (files if os.path.isabs(need) else commands).append(need)
    return ([c for c in commands if shutil.which(c) is None] + [f for f in files if not os.path.exists(f)]
            + [f"Python's {m}" for m in modules if importlib.util.find_spec(m) is None])


@pytest.fixture(scope="session")
def program(pytestconfig):
    """The built program's path."""
    path = pytestconfig.getoption("program")
    if not path:
        pytest.fail("no program to start: give --program, such as --program build/dev/app/countdown", pytrace=False)
    return os.path.abspath(path)


@pytest.fixture
def refused_timer(pytestconfig):
    """The path of the library that, preloaded, has the system refuse the
    program every timer."""
    path = pytestconfig.getoption("refused_timer")
    if not path:
        pytest.fail("no library to refuse timers: give --refused-timer, such as "
                    "--refused-timer build/dev/tests/e2e/librefused_timer.so", pytrace=False)
    return os.path.abspath(path)


@pytest.fixture(autouse=True)
def session_folder(request, monkeypatch):
    """The scenario's session, once the machine has what it needs: its
    folder, and the environment of its clients, the runner's own among
    them; at its end every process of it stopped."""
    lacking = missing(request.node)
    if lacking:
        pytest.skip(f"not installed: {', '.join(lacking)} (scripts/setup installs them)")
    become_subreaper()
    folder = new_folder()
    env = client_environment(folder)
    reports = os.path.join(folder, "sanitizer")
    for name in SANITIZER_OPTIONS:
        if name in env:
            env[name] += f":log_path={reports}"
    for name in set(os.environ) - set(env):
        monkeypatch.delenv(name)
    for name, value in env.items():
        monkeypatch.setenv(name, value)
    yield folder
    found = sanitizer_reports(reports)
    if end(folder):
        pytest.fail(f"e2e: {SURVIVED}", pytrace=False)
    if found:
        pytest.fail("e2e: the sanitizers reported:\n" + found, pytrace=False)


# A build under the sanitizers runs with their options set (ctest's asan
# preset): each scenario has their reports written into its folder, and a
# report fails it.
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS")


def sanitizer_reports(path):
    """The reports written to path.PID by the session's processes."""
    folder, stem = os.path.split(path)
    texts = []
    for name in sorted(os.listdir(folder)):
        if name.startswith(stem + "."):
            with open(os.path.join(folder, name), errors="replace") as f:
                texts.append(f.read())
    return "\n".join(texts)


@pytest.fixture
def session_bus(session_folder, monkeypatch):
    for name, value in start_session_bus(dict(os.environ)).items():
        monkeypatch.setenv(name, value)


@pytest.fixture
def display_server(request, session_folder, session_bus, monkeypatch):
    """The scenario's kind of display server, started."""
    kind = DISPLAYS[display_of(request.node)]
    for name, value in kind.start(session_folder, dict(os.environ)).items():
        monkeypatch.setenv(name, value)
    return kind


@pytest.fixture
def accessibility_bus(display_server):
    """desktop.py, which drives the program over the bus started."""
    import desktop  # gi, pyatspi and Xlib: for playing, which collecting does without
    desktop.start_accessibility_bus()
    return desktop


@pytest.fixture
def desktop_portal(request, session_folder, display_server):
    """The desktop's settings portal, where the scenario's marker asks for
    one, with the colour scheme it names; else None."""
    scheme = marker_arg(request.node, "portal")
    if scheme is None:
        return None
    import portal
    return portal.Portal(session_folder, scheme)


@pytest.fixture
def clock(request, program, display_server, accessibility_bus, desktop_portal):
    """The program running in the session, on the scenario's clock, in its
    zone and its environment, on the platform its display tells it or it
    chooses, or the environment names."""
    import driver
    environment = request.node.get_closest_marker("environment")
    options = dict(fake_time=marker_arg(request.node, "fake_time"), zone=marker_arg(request.node, "zone"),
                   environment=environment.kwargs if environment else None)
    told = None if display_server.chooses else display_server.platform
    platform = (options["environment"] or {}).get("QT_QPA_PLATFORM", display_server.platform)
    if platform == "xcb":
        started = driver.XClock(accessibility_bus, program, platform=told, **options)
    else:
        started = driver.Clock(accessibility_bus, program, told, **options)
    yield started
    if started.process.poll() is None:
        started.process.kill()
        started.process.wait()
