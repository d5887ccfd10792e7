#!/usr/bin/env bash
# The program's command line, run with no display at all: help, version and usage errors must
# answer and end without opening a window (which would fail here), with the exit status and
# message of each case. Usage: tst_commandline.sh TAVRIN
set -uo pipefail
tavrin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# name | exit status | stream that must hold the text | text | arguments...
check() {
    local name=$1 status=$2 stream=$3 text=$4
    shift 4
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 10 "$tavrin" "$@") \
        >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$status" ] || ! grep -qF -- "$text" "$work/$stream"; then
        echo "FAIL: $name: status $got (want $status), $stream lacks: $text"
        sed 's/^/  out: /' "$work/out"; sed 's/^/  err: /' "$work/err"
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

check "help" 0 out "[options] [CATALOGUE] [RECIPE.tavrin]" --help
check "help lists only its own options" 0 out "-v, --version  Displays version information." --help
check "short help" 0 out "--version" -h
check "version" 0 out "tavrin 1.0" --version
check "unknown option" 2 err "Unknown option 'frobnicate'" --frobnicate
check "unknown option names the help" 2 err "Try 'tavrin --help'" -z
check "two catalogues" 2 err "only one catalogue can be opened, 2 were given" a.csv b.csv
check "option after two catalogues" 2 err "Unknown option 'x'" a.csv b.csv -x
check "two recipes" 2 err "only one recipe can be opened, after the catalogue" a.tavrin b.TAVRIN
check "recipe before the catalogue" 2 err "only one recipe can be opened, after the catalogue" \
    a.tavrin b.csv
check "two catalogues and a recipe" 2 err "only one catalogue can be opened, 2 were given" \
    a.csv b.csv c.tavrin
check "an empty argument" 2 err "an empty argument names no file" ""
check "an empty argument after a catalogue" 2 err "an empty argument names no file" a.csv ""
check "Qt's own options are taken" 0 out "tavrin 1.0" -platform offscreen -style Fusion --version
check "Qt's options with two dashes" 0 out "[CATALOGUE]" --platform offscreen --reverse --help
# A well-formed command line goes on to open the window, which needs a display: Qt aborts.
check "one catalogue starts the program" 134 err "could not connect to display" a.csv
check "a catalogue and a recipe start the program" 134 err "could not connect to display" \
    a.csv b.tavrin
check "a recipe alone starts the program" 134 err "could not connect to display" b.tavrin
check "Qt's options before a catalogue start the program" 134 err "could not connect to display" \
    -style Fusion a.csv

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
