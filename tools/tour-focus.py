#!/usr/bin/python3
"""What has the keyboard focus in the application, read from outside over the accessibility bus
(AT-SPI, which Qt serves on Linux), for the keyboard tours (tools/tour-common.sh).

    tour-focus.py ready                      waits until the application is on the bus
    tour-focus.py show                       prints the focused control: «name» (role)
    tour-focus.py show-name                  prints the focused control's name
    tour-focus.py show-text                  prints the text the focused field holds
    tour-focus.py expect STEP NAME           waits until the control named NAME has the focus
    tour-focus.py stays STEP NAME [KEY]      presses KEY and waits until the application has
                                             taken it, then until NAME has the focus and keeps
                                             it for a moment
    tour-focus.py tab STEP NAME [KEY [NOT]]  presses Tab (or KEY) until NAME (but not a control
                                             that NOT names) has it
    tour-focus.py tab-described STEP DESCRIPTION [KEY]
                                             presses Tab (or KEY) until a control whose
                                             accessible description is DESCRIPTION has it
    tour-focus.py text STEP TEXT             waits until the focused field holds TEXT
    tour-focus.py shown STEP NAME [STATE]    waits until a control named NAME is on screen (or,
                                             given a state such as checked, is in that state)
    tour-focus.py gone STEP NAME [STATE]     waits until no control named NAME is on screen (or
                                             in that state)
    tour-focus.py tree                       prints what is on screen, for a step that failed
    tour-focus.py tree-all                   prints the whole tree, hidden controls too

NAME is the control's accessible name, exactly; a * in it stands for any run of characters (and
so in DESCRIPTION). A description tells a kind of control apart where names alone do not: a
pattern for a site's name ("*.*, *") fits a field whose name gives an example site as well.
Waits poll every 0.1 s for up to TOUR_FOCUS_TIMEOUT seconds (default 60), so a busy machine slows
a tour down but does not fail it. On failure it prints "step STEP: expected focus on «NAME», but
«other» (its role) has it" and exits with status 1. The bus is the one AT_SPI_BUS_ADDRESS names.
"""
import ctypes
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT = float(os.environ.get('TOUR_FOCUS_TIMEOUT', '60'))
POLL = 0.1
# How long a control must keep the focus for "stays", and at most how many presses "tab" makes
# before it gives up (a Tab order longer than this is itself worth a look).
STAYS = 1.0
MAX_PRESSES = 40


def plain(text):
    """The text without the direction marks and isolates that keep outside text in its place."""
    return re.sub('[\u200e\u200f\u202a-\u202e\u2066-\u2069]', '', text or '')


class Focus:
    """The focused control at one moment: its name, role, text and identity on the bus."""

    def __init__(self, obj):
        self.obj = obj
        self.name = self.role = self.text = self.description = ''
        self.key = None
        if obj is None:
            return
        try:
            self.name = plain(obj.get_name())
            self.role = obj.get_role_name() or ''
            # Qt gives a password field no name (so that its text never becomes one): what
            # announces it is its description.
            self.description = plain(obj.get_description())
            if not self.name and self.role == 'password text':
                self.name = self.description
            self.key = obj.path
            if 'Text' in obj.get_interfaces():
                self.text = Atspi.Text.get_text(obj, 0, Atspi.Text.get_character_count(obj)) or ''
        except GLib.Error:
            self.key = None

    def __str__(self):
        if self.obj is None or self.key is None:
            return 'nothing'
        return f'«{self.name}» ({self.role})'


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == 'Norvanta':
            return app
    return None


def window_active():
    """Whether a window of the application is the one that takes the keys."""
    app = fresh_application()
    if app is None:
        return False
    try:
        windows = [app.get_child_at_index(i) for i in range(app.get_child_count())]
    except GLib.Error:
        return False
    return any(w is not None and 'active' in states(w) for w in windows)


def walk(obj, depth=0, skip=lambda obj, depth: False):
    """Every object of obj's tree with its depth, obj first, leaving out the trees of the objects
    that skip(obj, depth) leaves out. The tree changes while it is read (a sheet closes): what
    went away is left out, and the next poll reads it again."""
    if skip(obj, depth):
        return
    yield obj, depth
    try:
        children = [obj.get_child_at_index(i) for i in range(obj.get_child_count())]
    except GLib.Error:
        return
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1, skip)


def deepest_focused(app):
    """The deepest object whose state says it has the focus: a focus scope around the focused
    control (a sheet, a list) has it too."""
    focused = [(depth, obj) for obj, depth in walk(app) if 'focused' in states(obj)]
    return max(focused, key=lambda d_o: d_o[0])[1] if focused else None


def states(obj):
    try:
        return {s.value_nick for s in obj.get_state_set().get_states()}
    except GLib.Error:
        return set()


def fresh_application():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    app = application()
    if app is not None:
        app.clear_cache()
    return app


def find(name, state):
    """The first object named name (a pattern, as for the focus) whose states include state."""
    app = fresh_application()
    if app is None:
        return None
    is_it = matcher(name)
    for obj, _ in walk(app):
        if state in states(obj) and is_it(Focus(obj)):
            return obj
    return None


def focus():
    # Events that arrived are handled first, and nothing is taken from a cache: each poll asks.
    app = fresh_application()
    if app is None:
        return Focus(None)
    return Focus(deepest_focused(app))


def matcher(name, what='name'):
    """Whether a Focus's name (or description) is name, where a * stands for any run of
    characters."""
    pattern = '.*'.join(re.escape(part) for part in name.split('*'))
    return lambda f: f.key is not None and re.fullmatch(pattern, getattr(f, what), re.S) is not None


def wait(test, timeout=TIMEOUT):
    """Polls until test(focus) holds; returns (True, focus) or, after timeout, (False, focus)."""
    end = time.monotonic() + timeout
    while True:
        f = focus()
        if test(f):
            return True, f
        if time.monotonic() >= end:
            return False, f
        time.sleep(POLL)


def fail(step, name, f, more=''):
    print(f'step {step}: expected focus on «{name}», but {f} has it{more}', file=sys.stderr)
    sys.exit(1)


def expect(step, name):
    ok, f = wait(matcher(name))
    if not ok:
        fail(step, name, f)
    return f


class Keys:
    """The display's key map, as xdotool uses it: the keysym a key name stands for and the key code
    that makes it (read through Xlib, which the display's own tools use too)."""

    def __init__(self):
        self.x11 = ctypes.CDLL('libX11.so.6')
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    def of(self, key):
        """(keysym, key code) of the key that xdotool's KEY (a name, after any modifiers: ctrl+a)
        presses; 0 for what the display does not know."""
        name = key.split('+')[-1]
        keysym = self.x11.XStringToKeysym(name.encode())
        if keysym == 0 and len(name) == 1:
            keysym = ord(name)
        display = self.x11.XOpenDisplay(None)
        if not display:
            return keysym, 0
        try:
            return keysym, self.x11.XKeysymToKeycode(display, keysym) if keysym else 0
        finally:
            self.x11.XCloseDisplay(display)


# Qt hands the registry a key with the modifiers in force as it took it: the step's own (Control
# in ctrl+a, Shift in shift+Tab) and whatever lock is on (Caps Lock, Num Lock). The registry
# passes a key on only to the listeners registered for exactly its modifiers, as X counts them (the
# low eight bits; it leaves the others out of the comparison): ours listens for every one of the
# 256 combinations.
MASKS = range(256)


def press_taken(step, key):
    """Presses key and waits until the application has taken it. While anyone listens to its
    accessibility events, Qt hands every key it receives to the accessibility registry before it
    acts on it, and the registry passes it to the key listeners registered there: a listener of
    ours hears the key in the application's hands, however long a busy machine takes to get it
    there. Only the step's own key counts, by its key code or keysym, with whatever modifiers and
    locks were in force: a press of it heard after the listener was in place, then its release (a
    key of an earlier step released late is no press of this one). An empty key presses nothing
    (the tour leaves one out), and the wait fails as it would for a key the application never
    got."""
    keysym, code = Keys().of(key) if key else (0, 0)
    heard = []
    pressed = released = False

    def on_key(event):
        nonlocal pressed, released
        ours = (code and event.hw_code == code) or (keysym and event.id == keysym)
        kind = 'pressed' if event.type == Atspi.EventType.KEY_PRESSED_EVENT else 'released'
        heard.append(f'{event.event_string or event.id} {kind} (modifiers {event.modifiers:#x})')
        if ours and kind == 'pressed':
            pressed = True
        elif ours and pressed:
            released = True
        return False  # the application goes on to act on it

    # Any event listener will do; the application learns of it before it answers the next question.
    events = Atspi.EventListener.new(lambda event: None)
    events.register('window:activate')
    keys = Atspi.DeviceListener.new(on_key)
    kinds = (1 << Atspi.EventType.KEY_PRESSED_EVENT) | (1 << Atspi.EventType.KEY_RELEASED_EVENT)
    for mask in MASKS:
        Atspi.register_keystroke_listener(keys, None, mask, kinds, Atspi.KeyListenerSyncType.NOSYNC)
    try:
        before = focus()
        if key:
            subprocess.run(['xdotool', 'key', key], check=True)
        context = GLib.MainContext.default()
        end = time.monotonic() + TIMEOUT
        while not released:
            if time.monotonic() >= end:
                took = ', '.join(heard[-6:]) if heard else 'no key'
                print(f'step {step}: the application did not take the key «{key}» (the focus was on '
                      f'{before}, and is on {focus()}; the last keys it took: {took})', file=sys.stderr)
                sys.exit(1)
            while context.iteration(False):
                pass
            time.sleep(0.02)
    finally:
        for mask in MASKS:
            Atspi.deregister_keystroke_listener(keys, None, mask, kinds)
        events.deregister('window:activate')


def stays(step, name, key=None):
    """Waits until the control named name has had the focus for a whole STAYS seconds on end:
    after a key that must leave the focus where it is, or where a list reloads and the focus
    passes through a placeholder on its way back. Given a key (or an empty one, left out), it
    presses it and counts the time only once the application has taken it, as unchanged focus
    says nothing about a key still on its way."""
    if key is not None:
        press_taken(step, key)
    is_it = matcher(name)
    end = time.monotonic() + TIMEOUT
    held_since, held = None, None
    while True:
        f = focus()
        now = time.monotonic()
        if is_it(f):
            if held != f.key:
                held_since, held = now, f.key
            if now - held_since >= STAYS:
                return
        else:
            held_since, held = None, None
        if now >= end:
            fail(step, name, f, ' (or did not keep it)')
        time.sleep(POLL)


def tab(step, name, key='Tab', unless='', what='name'):
    """Presses key until the control named name (and not unless) has the focus, each press
    waiting until the focus has moved; with what='description', name is the control's
    description. Fails when it reaches a control twice (the order went round without it) or the
    focus does not move."""
    named, excluded = matcher(name, what), matcher(unless, what) if unless else (lambda f: False)
    is_it = lambda f: named(f) and not excluded(f)  # noqa: E731
    if what != 'name':
        name = f'a control described "{name}"'
    f = focus()
    seen = []
    for _ in range(MAX_PRESSES):
        if is_it(f):
            return
        seen.append(f)
        subprocess.run(['xdotool', 'key', key], check=True)
        before = f.key
        moved, f = wait(lambda now: now.key is not None and now.key != before)
        if not moved:
            fail(step, name, f, f' ({key} does not move it)')
        if any(s.key == f.key for s in seen) and not is_it(f):
            path = ', '.join(str(s) for s in seen + [f])
            fail(step, name, f, f' ({key} went round without reaching it: {path})')
    fail(step, name, f, f' (after {MAX_PRESSES} presses of {key})')


def shown(step, name, state='showing', present=True):
    """Waits until a control named name is on screen (state 'showing') or, with another state,
    is in that state (a chosen option or tab, a switch that is on: 'checked'); or, not present,
    until no control named name is on screen (a sheet has given way to the next)."""
    end = time.monotonic() + TIMEOUT
    while (find(name, state) is not None) != present:
        if time.monotonic() >= end:
            if not present:
                what = 'to leave the screen' if state == 'showing' else f'to be no longer {state}'
                but = 'still there' if state == 'showing' else 'still so'
            else:
                what, but = ('on screen' if state == 'showing' else state), 'not'
            print(f'step {step}: expected «{name}» {what}, but it is {but} (the focus is on '
                  f'{focus()})', file=sys.stderr)
            sys.exit(1)
        time.sleep(POLL)


def tree(everything=False):
    """What is on screen, one control a line, indented by depth: for a step that fails."""
    app = fresh_application()
    if app is None:
        print('the application is not on the accessibility bus')
        return

    def hidden(obj, depth):
        return depth > 1 and not everything and 'showing' not in states(obj)
    for obj, depth in walk(app, skip=hidden):
        marks = ' '.join(sorted(states(obj) & {'focused', 'checked', 'selected', 'pressed'}))
        print(f'{"  " * depth}{Focus(obj)}{" [" + marks + "]" if marks else ""}')


def text(step, value):
    # A password field shows a bullet for each character.
    ok, f = wait(lambda now: now.text == value or
                 (now.role == 'password text' and len(now.text) == len(value)))
    if not ok:
        print(f'step {step}: expected the focused field to hold «{value}», but {f} holds '
              f'«{f.text}»', file=sys.stderr)
        sys.exit(1)


def main(argv):
    if argv == ['show']:
        print(focus())
    elif argv == ['show-name']:
        print(focus().name)
    elif argv == ['show-text']:
        print(focus().text)
    elif argv == ['ready']:
        if not wait(lambda f: application() is not None)[0]:
            print('the application is not on the accessibility bus', file=sys.stderr)
            sys.exit(1)
        # A key pressed before the window is the active one reaches no control and is lost.
        if not wait(lambda f: window_active())[0]:
            print('the application\'s window never became the active one', file=sys.stderr)
            sys.exit(1)
    elif len(argv) == 3 and argv[0] == 'expect':
        expect(argv[1], argv[2])
    elif len(argv) in (3, 4) and argv[0] == 'stays':
        stays(*argv[1:])
    elif len(argv) in (3, 4, 5) and argv[0] == 'tab':
        tab(*argv[1:])
    elif len(argv) in (3, 4) and argv[0] == 'tab-described':
        tab(*argv[1:], what='description')
    elif len(argv) in (3, 4) and argv[0] == 'shown':
        shown(*argv[1:])
    elif len(argv) in (3, 4) and argv[0] == 'gone':
        shown(*argv[1:], present=False)
    elif argv == ['tree']:
        tree()
    elif argv == ['tree-all']:
        tree(True)
    elif len(argv) == 3 and argv[0] == 'text':
        text(argv[1], argv[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == '__main__':
    main(sys.argv[1:])
