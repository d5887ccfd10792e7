#!/usr/bin/env bash
# Starts the built program under Xvfb as a user would and checks its window on screen.
# normal (1400 x 1000): from a folder holding Herbs.csv, the title, size, icon and white content
# panel, then the recipe view opened with its button shows its dark blue panel; started with a
# catalogue named on the command line from an empty folder, it opens with no failure box, Alt+1
# and Escape open and close the recipe view, and a missing named catalogue brings up the box;
# under an address-space limit too small for a large catalogue, each load shows its box and the
# program goes on.
# scaled (1600 x 1100 at a scale factor of 2): the window lies on the screen.
# Usage: e2e_window.sh TAVRIN_BINARY CATALOGUE [normal|scaled]
set -euo pipefail
bin=$(realpath "$1") catalogue=$(realpath "$2") mode=${3:-}

if [ -z "$mode" ]; then
    xvfb-run -a -s "-screen 0 1400x1000x24 -nolisten tcp" "$0" "$bin" "$catalogue" normal
    xvfb-run -a -s "-screen 0 1600x1100x24 -nolisten tcp" "$0" "$bin" "$catalogue" scaled
    echo "2 passed, 0 failed"
    exit
fi

work=$(mktemp -d)
apps=()
trap 'for a in "${apps[@]}"; do kill "$a" 2>/dev/null || true; done; rm -rf "$work"' EXIT
fail() { echo "FAIL ($mode): $*"; cat "$work"/*.log 2>/dev/null || true; exit 1; }
export QT_QPA_PLATFORM=xcb

# Starts the program in folder with the given arguments; sets wid to its main window.
start() {
    local folder=$1
    shift
    (cd "$folder" && exec "$bin" "$@") >"$work/$(basename "$folder").log" 2>&1 &
    app=$!
    apps+=("$app")
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Tavrin$' |
        head -n 1) || fail "no window titled Tavrin"
}
stop() { kill "$app"; wait "$app" 2>/dev/null || true; }
# Windows titled Tavrin on screen: the main window, and a failure box if one came up.
windows() { xdotool search --onlyvisible --name '^Tavrin$' 2>/dev/null | wc -l || true; }
pixel() { # colour of window pixel X Y as "r,g,b"
    import -window "$wid" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 |
        sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
# Waits up to five seconds for window pixel X Y to have colour C.
await_pixel() {
    local got
    for _ in $(seq 50); do
        got=$(pixel "$1" "$2" 2>/dev/null || true)
        [ "$got" = "$3" ] && return
        sleep 0.1
    done
    fail "${4}: pixel ($1, $2) is $got, not $3"
}

if [ "$mode" = scaled ]; then
    mkdir "$work/scaled"
    cp "$catalogue" "$work/scaled/Herbs.csv"
    QT_SCALE_FACTOR=2 start "$work/scaled"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "scaled window at ${X},${Y}, ${WIDTH}x${HEIGHT}"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1600 ] && [ $((Y + HEIGHT)) -le 1100 ] ||
        fail "window not within the 1600x1100 screen"
    exit 0
fi

mkdir "$work/sample" "$work/empty"
cp "$catalogue" "$work/sample/Herbs.csv"
start "$work/sample"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -ge 1100 ] && [ "$HEIGHT" -ge 700 ] || fail "window too small"
# The window icon comes in the sizes window managers ask for.
icons=$(xprop -id "$wid" _NET_WM_ICON)
for side in 16 32 64 128; do
    grep -q "Icon ($side x $side)" <<<"$icons" || fail "no window icon of $side x $side"
done
# Before any view is opened the content panel is white.
await_pixel 700 400 "255,255,255" "content panel"
# The recipe button sits at (14, 24) on the page, below the tab bar; the view's gradient panel is
# plain dark blue where nothing lies on it (below the plot).
xdotool mousemove --window "$wid" 78 110 click 1
await_pixel 904 647 "0,53,106" "recipe view"
kill -0 "$app" || fail "program ended"
[ "$(windows)" = 1 ] || fail "a failure box came up with the sample catalogue"
stop

# A named catalogue is read instead of Herbs.csv, which the empty folder lacks.
start "$work/empty" "$work/sample/Herbs.csv"
await_pixel 700 400 "255,255,255" "content panel"
[ "$(windows)" = 1 ] || fail "a failure box came up for a named catalogue"
# The keyboard opens the recipe view as its button does, and Escape closes it.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key alt+1
await_pixel 904 647 "0,53,106" "recipe view opened with Alt+1"
xdotool key Escape
await_pixel 904 647 "255,255,255" "recipe view closed with Escape"
stop
start "$work/empty" "$work/sample/none.csv"
for _ in $(seq 50); do [ "$(windows)" = 2 ] && break; sleep 0.1; done
[ "$(windows)" = 2 ] || fail "no failure box for a missing named catalogue"
stop

# Under an address-space limit that cannot hold the catalogue, the load stops with a failure box
# and the program goes on: the ingredient list opens (with a box of its own) and F5 reads the
# catalogue again. Not under AddressSanitizer, whose shadow memory no such limit leaves room for.
if ! ldd "$bin" | grep -q libasan; then
    mkdir "$work/big"
    awk 'BEGIN { for (i = 0; i < 3000000; i++)
                     printf "Herb %d,Herb,%d.5,-%d,1,2,3,4,5,6,7,8\n", i, i % 1000, i % 777 }' \
        >"$work/big/Herbs.csv"
    # Dismisses the failure boxes that come up within the given seconds; fails when none does.
    dismiss_boxes() {
        local seen=0
        for _ in $(seq $(($1 * 10))); do
            if [ "$(windows)" -ge 2 ]; then
                seen=1
                box=$(xdotool search --onlyvisible --name '^Tavrin$' | grep -vx "$wid" | head -n 1)
                xdotool windowfocus --sync "$box" key --clearmodifiers Return 2>/dev/null || true
                sleep 0.5
            elif [ "$seen" = 1 ]; then
                return
            fi
            sleep 0.1
        done
        [ "$seen" = 1 ] || fail "$2: no failure box"
    }
    (cd "$work/big" && exec prlimit --as=450000000 "$bin") >"$work/big.log" 2>&1 &
    app=$!
    apps+=("$app")
    wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$app" --name '^Tavrin$' |
        head -n 1) || fail "no window under an address-space limit"
    dismiss_boxes 60 "start-up load under a limit"
    xdotool mousemove --window "$wid" 206 110 click 1
    dismiss_boxes 60 "ingredient list under a limit"
    await_pixel 883 95 "0,53,106" "ingredient list under a limit"
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key F5
    dismiss_boxes 60 "reload under a limit"
    await_pixel 700 400 "255,255,255" "content panel after a reload under a limit"
    kill -0 "$app" || fail "program ended under an address-space limit"
    if grep -q bad_alloc "$work/big.log"; then fail "std::bad_alloc reached stderr"; fi
    stop
fi
