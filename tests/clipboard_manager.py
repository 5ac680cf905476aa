"""A clipboard manager as desktops have one, for the tests: it owns CLIPBOARD_MANAGER, and when a
program that owns the clipboard asks it to SAVE_TARGETS as it ends, it takes the clipboard's text,
becomes the clipboard's owner and serves that text from then on. It writes the saved text to the
file given, and stops after the number of hand-overs given (or when killed).

Usage: clipboard_manager.py SAVED-FILE [HANDOVERS]
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

saved_file = sys.argv[1]
handovers = int(sys.argv[2]) if len(sys.argv) > 2 else 1

d = display.Display()
window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
atom = d.intern_atom
MANAGER, CLIPBOARD, SAVE = atom("CLIPBOARD_MANAGER"), atom("CLIPBOARD"), atom("SAVE_TARGETS")
UTF8, TARGETS, HERE = atom("UTF8_STRING"), atom("TARGETS"), atom("VQ_SAVED")
window.set_selection_owner(MANAGER, X.CurrentTime)
d.flush()
print("ready", flush=True)

saved = None
pending = None


def notify(request, prop):
    reply = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                  selection=request.selection, target=request.target,
                                  property=prop)
    request.requestor.send_event(reply)
    d.flush()


while handovers > 0:
    e = d.next_event()
    if e.type == X.SelectionRequest and e.selection == MANAGER:
        if e.target == SAVE:
            # Take the text now, while its owner still serves it.
            pending = e
            window.convert_selection(CLIPBOARD, UTF8, HERE, e.time)
            d.flush()
        else:
            notify(e, X.NONE)
    elif e.type == X.SelectionNotify and pending is not None:
        value = window.get_full_property(HERE, X.AnyPropertyType) if e.property else None
        if value is not None:
            saved = value.value if isinstance(value.value, bytes) else bytes(value.value)
            with open(saved_file, "wb") as out:
                out.write(saved)
            window.set_selection_owner(CLIPBOARD, X.CurrentTime)
        notify(pending, pending.property if saved is not None else X.NONE)
        pending = None
        handovers -= 1
    elif e.type == X.SelectionRequest and e.selection == CLIPBOARD:
        if saved is None:
            notify(e, X.NONE)
        elif e.target == TARGETS:
            e.requestor.change_property(e.property, Xatom.ATOM, 32, [TARGETS, UTF8])
            notify(e, e.property)
        elif e.target in (UTF8, Xatom.STRING):
            e.requestor.change_property(e.property, e.target, 8, saved)
            notify(e, e.property)
        else:
            notify(e, X.NONE)
# Keep serving the last text a moment, for whoever reads it next.
d.flush()
