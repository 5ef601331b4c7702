"""Another program on the X server that owns CLIPBOARD and PRIMARY: one
that hangs, taking both selections and never answering a request for
them, or a live one that answers with its text.

    /usr/bin/python3 clipboard_owner.py hung
    /usr/bin/python3 clipboard_owner.py live TEXT

It prints "owner" once it holds both, then runs until stopped. As a
program of its own it is stopped with the session's other processes."""

import sys

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event

SELECTIONS = ("CLIPBOARD", "PRIMARY")
CLIPBOARD_OWNER_READY = "owner"


def take(d, window):
    for name in SELECTIONS:
        atom = d.intern_atom(name)
        window.set_selection_owner(atom, X.CurrentTime)
        if d.get_selection_owner(atom) != window:
            raise SystemExit(f"clipboard_owner: could not take {name}")


def answer(d, request, text):
    """Converts the selection to the requested target: TARGETS, or one of
    the text targets; any other is refused, as ICCCM asks."""
    utf8 = d.intern_atom("UTF8_STRING")
    texts = (utf8, Xatom.STRING, d.intern_atom("TEXT"), d.intern_atom("text/plain;charset=utf-8"),
             d.intern_atom("text/plain"))
    prop = request.property or request.target
    if request.target == d.intern_atom("TARGETS"):
        request.requestor.change_property(prop, Xatom.ATOM, 32, [d.intern_atom("TARGETS"), *texts])
    elif request.target in texts:
        target = utf8 if request.target == d.intern_atom("TEXT") else request.target
        request.requestor.change_property(prop, target, 8, text.encode())
    else:
        prop = X.NONE
    request.requestor.send_event(event.SelectionNotify(
        time=request.time, requestor=request.requestor, selection=request.selection,
        target=request.target, property=prop))
    d.flush()


def main(mode, text=""):
    d = xdisplay.Display()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    take(d, window)
    print(CLIPBOARD_OWNER_READY, flush=True)
    while True:
        request = d.next_event()
        if mode == "live" and request.type == X.SelectionRequest:
            answer(d, request, text)


if __name__ == "__main__":
    main(*sys.argv[1:])
