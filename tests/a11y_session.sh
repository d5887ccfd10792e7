#!/usr/bin/env bash
# Runs a test program on its own X server with its own session bus and accessibility bus, so that
# Qt's AT-SPI bridge is active and the accessibility events the program raises reach it, as they
# reach a screen reader. Usage: a11y_session.sh TEST_PROGRAM [ARGUMENTS...]
set -euo pipefail
work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || { kill $xvfb; wait $xvfb; } 2>/dev/null || true; rm -rf "$work"' EXIT

# The server picks a free display and writes its number. -noreset: by default it resets when its
# last client leaves, and would refuse the test for a moment after the probe below.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "the X server did not start"; exit 1; }

export QT_QPA_PLATFORM=xcb
# The bridge turns on when a screen reader asks for it; here it is on from the start.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
launcher=${AT_SPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}
dbus-run-session -- bash -c '"$1" --launch-immediately & bus=$!
                             shift; "$@"; status=$?; kill $bus; exit $status' \
    a11y "$launcher" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
