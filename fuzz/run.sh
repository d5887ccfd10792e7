#!/usr/bin/env bash
# Builds the fuzz target with the fuzz preset, replays every seed in fuzz/corpus, then fuzzes for
# SECONDS into the scratch corpus build/fuzz/corpus. Exits non-zero on any crash, leak, sanitizer report, timeout
# or memory blow-up; the failing input is saved as build/fuzz/crash-*, leak-*, timeout-* or oom-*.
# Usage: fuzz/run.sh SECONDS
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/fuzz
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
target=$out/fuzz/fuzz_csv
mkdir -p "$out/corpus"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
flags=(-timeout=10 -rss_limit_mb=2048 -max_len=65536 -dict="$root/fuzz/csv.dict"
       -artifact_prefix="$out/" -print_final_stats=1)

echo "== replaying the seed corpus"
"$target" "${flags[@]}" "$root"/fuzz/corpus/*

echo "== fuzzing for $seconds s"
"$target" "${flags[@]}" -max_total_time="$seconds" "$out/corpus" "$root/fuzz/corpus"
