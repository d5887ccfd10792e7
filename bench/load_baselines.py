#!/usr/bin/env python3
"""What a user might run instead of Tavrin's reader, timed on the same catalogue.

Prints one line per baseline, "csv SECONDS" and "pandas SECONDS" (or "pandas missing"): the best
of a few rounds of each. Both read the twelve ingredient fields with Tavrin's types: the name cut
at 30 characters, the type at 10, two floating-point coordinates and nine integers.
"""
import csv
import sys
import time

ROUNDS = 2


def best_seconds(load):
    best = float("inf")
    for _ in range(ROUNDS):
        start = time.perf_counter()
        load()
        best = min(best, time.perf_counter() - start)
    return best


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
    path = sys.argv[1]
    print("csv", best_seconds(lambda: csv_loop(path)), flush=True)
    try:
        import pandas
    except ImportError:
        print("pandas missing")
        return
    print("pandas", best_seconds(lambda: pandas_read(pandas, path)), flush=True)


if __name__ == "__main__":
    main()
