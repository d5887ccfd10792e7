#!/usr/bin/env bash
# Starts the built program under Xvfb in a folder holding a catalogue, as a user would, opens the
# recipe view with its button and checks the window on screen: its title, size and the view's
# dark blue panel. Usage: e2e_window.sh TAVRIN_BINARY CATALOGUE
set -euo pipefail
bin=$1 catalogue=$2
work=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$catalogue" "$work/Herbs.csv"

for n in $(seq 90 120); do [ -e /tmp/.X$n-lock ] || break; done
Xvfb :$n -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$n QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && exec "$bin") >"$work/out.log" 2>&1 &
app=$!
wid=$(timeout 20 xdotool search --sync --name '^Tavrin$' | head -n 1)
[ -n "$wid" ] || { echo "no window titled Tavrin"; cat "$work/out.log"; exit 1; }
sleep 1

eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -ge 1100 ] && [ "$HEIGHT" -ge 700 ] || { echo "window too small"; exit 1; }

pixel() { # colour of window pixel X Y as "r,g,b"
    import -window "$wid" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
# Before any view is opened the content panel is white.
[ "$(pixel 700 400)" = "255,255,255" ] || { echo "content panel not white: $(pixel 700 400)"; exit 1; }

# The recipe button sits at (14, 24) on the page, below the tab bar.
xdotool mousemove --window "$wid" 78 110 click 1
sleep 1
# The view's gradient panel is plain dark blue where nothing lies on it (below the plot).
got=$(pixel 904 647)
[ "$got" = "0,53,106" ] || { echo "recipe view not shown (pixel $got)"; exit 1; }
kill -0 $app || { echo "program ended"; exit 1; }
echo "1 passed, 0 failed"
