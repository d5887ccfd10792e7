"""Reads the running program through the AT-SPI bus as a screen reader does: finds the three view
buttons by role and name, presses one through its action and reads a row of the ingredient list.

Usage: tst_accessibility.py PID FIRST_INGREDIENT TYPE"""

import sys
import time

import pyatspi

pid, ingredient, herb_type = int(sys.argv[1]), sys.argv[2], sys.argv[3]
results = {"passed": 0, "failed": 0}


def check(name, ok, detail=""):
    if ok:
        results["passed"] += 1
    else:
        results["failed"] += 1
        print(f"FAIL: {name} {detail}")


def application():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    sys.exit(f"FAIL: the program (pid {pid}) is not on the accessibility bus")


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for child in node:
        yield from descendants(child, depth + 1)


def find(predicate, timeout=5.0):
    """The first accessible of the program for which predicate holds, waiting for it a while."""
    end = time.monotonic() + timeout
    while True:
        for node in descendants(application()):
            try:
                if predicate(node):
                    return node
            except Exception:  # an object that went away while being read
                pass
        if time.monotonic() > end:
            return None
        time.sleep(0.2)


def action_names(node):
    try:
        actions = node.queryAction()
    except NotImplementedError:
        return []
    return [actions.getName(i).lower() for i in range(actions.nActions)]


captions = ["Recipe Stats", "Ingredients", "Calculate"]
buttons = {}
for caption in captions:
    button = find(lambda n, c=caption: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == c,
                  timeout=2.0)
    check(f"a push button named {caption!r}", button is not None)
    if button is not None:
        buttons[caption] = button
        check(f"{caption!r} has a press action",
              any(a in ("press", "click") for a in action_names(button)),
              str(action_names(button)))

pressed = False
if "Ingredients" in buttons:
    names = action_names(buttons["Ingredients"])
    index = next((i for i, a in enumerate(names) if a in ("press", "click")), None)
    if index is not None:
        pressed = buttons["Ingredients"].queryAction().doAction(index)
check("pressing 'Ingredients' through its action", pressed)


def is_row_of_ingredient(node):
    """Announced by the ingredient's name first, its type after it."""
    spoken = f"{node.name} {node.description}"
    return node.name.startswith(ingredient) and herb_type in spoken[len(ingredient):]


row = find(is_row_of_ingredient)
check(f"a list row announced as {ingredient!r}, then its type {herb_type!r}", row is not None)

print(f"{results['passed']} passed, {results['failed']} failed")
sys.exit(1 if results["failed"] else 0)
