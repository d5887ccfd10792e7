#!/usr/bin/env bash
# Starts the built program under Xvfb with a private session bus and the AT-SPI accessibility bus,
# on a small catalogue named on its command line, and reads it with tst_accessibility.py.
# Usage: tst_accessibility.sh TAVRIN PYTHON
set -euo pipefail
if [ -z "${A11Y_SESSION:-}" ]; then
    exec env A11Y_SESSION=1 xvfb-run -a -s "-screen 0 1400x1000x24 -nolisten tcp" \
        dbus-run-session -- "$0" "$@"
fi
tavrin=$(realpath "$1") python=$2
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d) app= bus=
trap 'kill $app $bus 2>/dev/null || true; rm -rf "$work"' EXIT
printf 'Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\nBlue Gudgeon,Fish,-30.5,40,6,1,2,3,4,5,6,7\r\n' \
    >"$work/catalogue.csv"

. "$here/atspi_bus.sh"
start_atspi_bus "$work/bus.log"
bus=$bus_pid
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
(cd "$work" && exec "$tavrin" catalogue.csv) >"$work/tavrin.log" 2>&1 &
app=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Tavrin$' | head -n 1)
xdotool windowfocus --sync "$wid" 2>/dev/null
"$python" "$here/tst_accessibility.py" "$app" "Ashen Sage" Herb ||
    { cat "$work/tavrin.log"; exit 1; }
