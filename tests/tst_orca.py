"""Drives the program with keys under Orca and checks what Orca says after each step.

Usage: tst_orca.py WINDOW ORCA_LOG [--show]
With --show, prints every utterance of every step instead of checking."""

import os
import re
import subprocess
import sys
import threading
import time

window, log = sys.argv[1], open(sys.argv[2], "w")
show = "--show" in sys.argv[3:]
# An utterance, and whether it is the echo of a key (Orca marks those with a space).
speech = re.compile(r"SPEECH OUTPUT: '(.*?)'( ?)[\[{]", re.S)

# Each step: the keys pressed (xdotool names; "type:TEXT" types a text; "tab-to:TEXT" presses Tab
# until Orca says TEXT, unless the step before already brought it), the texts Orca must say
# (each a part of one utterance, in any order), and the texts it must not say.
STEPS = [
    # the recipe lists: each list's name and item, then every new item
    ("alt+1", [], []),
    ("tab-to:Base 1 combo box", ["Not Used"], []),
    ("Down", ["Ashen Sage"], []),
    ("Down", ["Blue Gudgeon"], []),
    ("Up", ["Ashen Sage"], []),
    ("Tab", ["Base 2 combo box", "Not Used"], []),
    ("Escape", [], []),
    # the ingredient list: the focused row as that row, not one of its cells
    ("alt+2", [], []),
    ("tab-to:Ingredient List", ["table with 3 rows 12 columns"], ["36 items"]),
    ("Down", ["Blue Gudgeon, Fish, position -30, 40, potency 6"], []),
    ("End", ["Cave Morel, Mushroom, position 300, -200, potency 8"], []),
    ("Up", ["Blue Gudgeon, Fish"], ["Cave Morel"]),
    ("Escape", [], []),
    # the calculator: inputs named with their box, results spoken once per run
    ("alt+3", [], []),
    ("tab-to:6:1 Duration, Potency and Distance Calculator", [], []),
    ("type:300", [], []),
    ("Tab", ["13:1 Duration, Potency and Distance Calculator"], []),
    ("type:250", [], []),
    ("Return", ["Potency = 700, Distance = 800.00"], []),
    ("Return", ["Potency = 700, Distance = 800.00"], []),
    ("Tab", ["Potency and Distance Calculator push button"], ["Calculate push button"]),
    ("tab-to:6:1 Duration, Calculate Potency (Alternative Method)", [], []),
    ("type:300", [], []),
    ("Tab", ["6:1 Distance, Calculate Potency (Alternative Method)"], []),
    ("type:800", [], []),
    ("Return", ["Potency: 700"], []),
]


class Orca:
    """Orca, writing its debug output to a terminal: Python buffers a file it writes in blocks,
    a terminal by lines, so every utterance arrives as Orca makes it."""

    def __init__(self, log):
        master, slave = os.openpty()
        self.process = subprocess.Popen(
            ["orca", f"--debug-file={os.ttyname(slave)}"], stdout=log, stderr=log)
        self.slave = slave  # kept open: a terminal without a writer ends its reader
        self.utterances = []
        self.started = threading.Event()
        self.lock = threading.Lock()
        self.read = 0
        threading.Thread(target=self.listen, args=(master,), daemon=True).start()

    def listen(self, master):
        pending = ""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk.decode("utf-8", errors="replace")
            last = pending.rfind("\n")
            if last < 0:
                continue
            done, pending = pending[: last + 1], pending[last + 1 :]
            if "Startup complete" in done:
                self.started.set()
            with self.lock:
                self.utterances += [m.group(1) for m in speech.finditer(done) if not m.group(2)]

    def said(self):
        """The utterances since the last call."""
        with self.lock:
            new, self.read = self.utterances[self.read :], len(self.utterances)
        return new

    def wait_for(self, texts, timeout):
        heard, end = [], time.monotonic() + timeout
        while time.monotonic() < end:
            heard += self.said()
            if texts and all(any(t in u for u in heard) for t in texts):
                break
            time.sleep(0.05)
        return heard

    def settle(self, quiet=1.0, longest=6.0):
        """What Orca says until it has been quiet a while."""
        heard, end = [], time.monotonic() + longest
        last = time.monotonic()
        while time.monotonic() < end and time.monotonic() - last < quiet:
            new = self.said()
            if new:
                heard += new
                last = time.monotonic()
            time.sleep(0.05)
        return heard

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def press(keys):
    if keys.startswith("type:"):
        subprocess.run(["xdotool", "type", "--delay", "50", keys[5:]], check=True)
    else:
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)


orca = Orca(log)
# Orca speaks before it has started listening to every program.
if not orca.started.wait(60):
    sys.exit("FAIL: Orca did not start")
subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
orca.wait_for(["Tavrin"], 5)

def tab_to(target, before):
    """Presses Tab until Orca says target; what it said on the way."""
    heard = list(before)
    if not any(target in u for u in heard):
        heard += orca.wait_for([target], 3.0)
    for _ in range(12):
        if any(target in u for u in heard):
            return heard
        press("Tab")
        heard += orca.wait_for([target], 1.0) + orca.settle()
    return heard


failures = 0
heard = []
for keys, expected, unexpected in STEPS:
    if keys.startswith("tab-to:"):
        heard = tab_to(keys[7:], heard)
        expected = [keys[7:]] + expected
    else:
        press(keys)
        heard = orca.wait_for(expected, 8.0) if expected else []
    heard += orca.settle()
    if show:
        print(f"{keys}: {heard}")
        continue
    missing = [t for t in expected if not any(t in u for u in heard)]
    wrong = [t for t in unexpected if any(t in u for u in heard)]
    if missing or wrong:
        failures += 1
        print(f"FAIL after {keys!r}: missing {missing}, not wanted {wrong}; heard {heard}")
orca.stop()
sys.exit(1 if failures else 0)
