#!/usr/bin/env bash
# Builds the reader's fuzz target build/fuzz/fuzz_csv with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. The reader and its table have no Qt, so their sources are compiled
# here directly. Usage: fuzz/build.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/fuzz
mkdir -p "$out"
cxx=${CXX_FUZZ:-clang++}
"$cxx" -std=c++20 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" \
    "$root"/fuzz/fuzz_csv.cpp "$root"/data/*.cpp "$root"/common/*.cpp \
    -o "$out/fuzz_csv"
echo "built $out/fuzz_csv"
