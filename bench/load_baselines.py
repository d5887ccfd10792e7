#!/usr/bin/env python3
"""What a user might run instead of Tavrin's reader, timed on the same catalogue.

Usage: load_baselines.py csv|pandas FILE. Loads the file once, in this fresh process, and prints
"ms MILLISECONDS" for the load alone (the interpreter's start and imports left out), or exits with
status 3 when pandas is missing. Both read the twelve ingredient fields with Tavrin's types: the
name cut at 30 characters, the type at 10, two floating-point coordinates and nine integers.
"""
import csv
import sys
import time


def csv_loop(path):
    records = []
    with open(path, newline="", encoding="latin-1") as f:
        for row in csv.reader(f):
            records.append((row[0][:30], row[1][:10], float(row[2]), float(row[3]),
                            *(int(v) for v in row[4:13])))
    return records


def pandas_read(pandas, path):
    names = ["HerbName", "HerbType", "HerbX", "HerbY", "HerbPotency", "HerbStr", "HerbDex",
             "HerbEnd", "HerbSpd", "HerbCon", "HerbFoc", "HerbPer"]
    types = dict.fromkeys(names[4:], "int32")
    types.update(HerbName=str, HerbType=str, HerbX="float64", HerbY="float64")
    frame = pandas.read_csv(path, header=None, names=names, dtype=types, encoding="latin-1")
    frame["HerbName"] = frame["HerbName"].str.slice(0, 30)
    frame["HerbType"] = frame["HerbType"].str.slice(0, 10)
    return frame


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "csv":
        load = csv_loop
    else:
        try:
            import pandas
        except ImportError:
            sys.exit(3)
        load = lambda p: pandas_read(pandas, p)
    start = time.perf_counter()
    load(path)
    print("ms", (time.perf_counter() - start) * 1e3, flush=True)


if __name__ == "__main__":
    main()
