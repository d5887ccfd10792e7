#!/usr/bin/env bash
# How much of data/ the seed corpus reaches: builds the fuzz target with clang's source-based
# coverage (the coverage preset), replays every seed in fuzz/corpus once through it, and prints
# llvm-cov's report for data/'s sources, the line coverage of the whole folder in its last row.
# Usage: fuzz/coverage.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "${JOBS:-$(nproc)}" >/dev/null
target=$root/build/coverage/fuzz/fuzz_csv
profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT

LLVM_PROFILE_FILE="$profiles/replay.profraw" "$target" "$root"/fuzz/corpus/* >"$profiles/replay.log" 2>&1 ||
    { cat "$profiles/replay.log"; exit 1; }
llvm-profdata merge -sparse "$profiles/replay.profraw" -o "$profiles/replay.profdata"
echo "$(ls "$root"/fuzz/corpus | wc -l) seeds"
llvm-cov report "$target" -instr-profile="$profiles/replay.profdata" "$root"/data/*.cpp
