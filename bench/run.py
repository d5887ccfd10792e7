#!/usr/bin/env python3
"""Runs every benchmark program (bench_*) in a build folder and prints one table of figures.

Each benchmark prints its figures as ROW lines (bench/Figures.h); other lines are shown as they
come. The table gives each figure beside its baseline, measured in the same run, their ratio or
difference, the goal and whether it is met. Usage: bench/run.py BUILD/bench
"""
import os
import re
import subprocess
import sys
import tempfile

GOAL = re.compile(r"^(ratio<=|ratio<|ratio>=|diff<=|value<=)(-?[0-9.]+)$")


def programs(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        # Qt's generated bench_*_autogen folders share the prefix.
        if name.startswith("bench_") and os.path.isfile(path) and os.access(path, os.X_OK):
            yield name, path


def judge(value, baseline, goal):
    """The comparison shown and whether the goal is met; None when the goal is malformed."""
    match = GOAL.match(goal)
    if not match:
        return "?", None
    kind, limit = match.group(1), float(match.group(2))
    if kind == "value<=":
        return "-", value <= limit
    if kind == "diff<=":
        diff = value - baseline
        return f"{diff:+.3g}", diff <= limit
    if baseline <= 0:
        return "-", None
    ratio = value / baseline
    met = {"ratio<=": ratio <= limit, "ratio<": ratio < limit, "ratio>=": ratio >= limit}[kind]
    return f"{ratio:.3g}", met


def run(name, path, env, rows, failures):
    print(f"== {name}", flush=True)
    process = subprocess.Popen([path], stdout=subprocess.PIPE, text=True, env=env,
                               cwd=os.path.dirname(path))
    for line in process.stdout:
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "ROW" and len(fields) == 7:
            try:
                rows.append((fields[1], float(fields[2]), fields[3], fields[4], float(fields[5]),
                             fields[6]))
                continue
            except ValueError:
                pass
        print("   " + line.rstrip("\n"), flush=True)
    if process.wait() != 0:
        failures.append(f"{name} exited with status {process.returncode}")


def table(rows):
    header = ("figure", "value", "baseline", "baseline value", "ratio/diff", "goal", "")
    lines = [header]
    misses = 0
    for figure, value, unit, baseline, baseline_value, goal in rows:
        shown, met = judge(value, baseline_value, goal)
        verdict = "ok" if met else ("MISS" if met is False else "bad goal")
        misses += met is not True
        base = f"{baseline_value:.4g} {unit}" if baseline != "none" else "-"
        lines.append((figure, f"{value:.4g} {unit}", baseline, base, shown, goal, verdict))
    widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
    for line in lines:
        print("  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip())
    return misses


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench/run.py BUILD/bench")
    rows, failures = [], []
    with tempfile.TemporaryDirectory() as runtime:
        # Qt wants a private runtime folder and warns on every start without one.
        env = dict(os.environ)
        env.setdefault("XDG_RUNTIME_DIR", runtime)
        # The Python baselines run on this interpreter, the one make bench gave pandas.
        env["TAVRIN_BENCH_PYTHON"] = sys.executable
        for name, path in programs(os.path.abspath(sys.argv[1])):
            run(name, path, env, rows, failures)
    print()
    misses = table(rows)
    print(f"\n{len(rows)} figures, {misses} missing their goal")
    for failure in failures:
        print(failure)
    sys.exit(1 if failures or not rows else 0)


if __name__ == "__main__":
    main()
