#!/usr/bin/python3
"""End-to-end tests of the clock, driven from outside the program.

    /usr/bin/python3 run.py PROGRAM SCENARIO
    /usr/bin/python3 run.py --list
    /usr/bin/python3 run.py --check NAME...

Each run starts its own display server (Xvfb, alone or with openbox or KWin,
or a headless Weston or sway with no X server at all), session bus and
accessibility bus, starts PROGRAM in them,
plays SCENARIO and stops everything again; the scenarios of a start without
a display start no server. Exit code 0 when the scenario passed, 2 for a
scenario that does not exist, 77 (skipped) when the machine lacks what it
needs, which it names.

A scenario is a function marked @scenario (registry.py) in a module of
scenarios/, one module for each area; that is the only list of them. --list
prints each one's name and display server, one a line, and CMake makes a
ctest test of each from it; --check fails unless NAME... are exactly the
scenarios. Listing needs Python's standard library alone, as CMake lists
them where nothing else may be installed: what playing needs (gi, pyatspi,
Xlib) is imported only where a scenario is played.
"""

import importlib
import os
import pkgutil
import sys

sys.dont_write_bytecode = True  # keeps the source folder clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import registry  # noqa: E402
import scenarios  # noqa: E402
from registry import SCENARIOS  # noqa: E402


def load_scenarios():
    """Imports every module of scenarios/, which registers its scenarios."""
    for module in pkgutil.iter_modules(scenarios.__path__):
        importlib.import_module(f"scenarios.{module.name}")


def usage(argv0, problem):
    print(f"{argv0}: {problem}\nusage: {argv0} PROGRAM SCENARIO | --list | --check NAME...\n"
          f"scenarios: {', '.join(SCENARIOS)}", file=sys.stderr)
    return 2


def check(names):
    untested = [n for n in SCENARIOS if n not in names]
    unknown = [n for n in names if n not in SCENARIOS]
    for n in untested:
        print(f"scenario {n} has no ctest test: build again, which configures anew", file=sys.stderr)
    for n in unknown:
        print(f"ctest runs {n}, which is no scenario", file=sys.stderr)
    return 1 if untested or unknown else 0


def main(argv):
    load_scenarios()
    if argv[1:] == ["--list"]:
        for name, played in SCENARIOS.items():
            print(name, played.display)
        return 0
    if argv[1:2] == ["--check"]:
        return check(argv[2:])
    if len(argv) == 4 and argv[1] == "--inner":
        return registry.run_inner(argv[2], argv[3])
    if len(argv) != 3:
        return usage(argv[0], "a program and one scenario, please")
    if argv[2] not in SCENARIOS:
        return usage(argv[0], f"no scenario called {argv[2]!r}")
    return registry.play([sys.executable, os.path.abspath(__file__)], argv[1], argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
