"""sway seen from outside, through its IPC (swaymsg, which finds sway by the
session's SWAYSOCK): the commands of the scenarios and the benchmark, and
the views of its tree."""

import json
import subprocess


def swaymsg(*command):
    """Runs a command of sway's; returns what it printed."""
    return subprocess.run(["swaymsg", *command], capture_output=True, text=True, check=True, timeout=5).stdout


def sway_view(pid):
    """The view of process pid in sway's tree, or None."""
    tree = json.loads(swaymsg("-t", "get_tree"))
    todo = [tree]
    while todo:
        node = todo.pop()
        if node.get("pid") == pid:
            return node
        todo += node.get("nodes", []) + node.get("floating_nodes", [])
    return None
