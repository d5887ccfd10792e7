#!/usr/bin/env bash
# Makes the README's pictures from the real program: starts it under Xvfb on the sample catalogue
# and saves the main window as it opens and then each view, opened with its key.
# Usage: make-screenshots.sh TAVRIN_BINARY CATALOGUE OUTPUT_FOLDER
set -euo pipefail
if [ -z "${SCREENSHOTS_DISPLAY:-}" ]; then
    exec env SCREENSHOTS_DISPLAY=1 xvfb-run -a -s "-screen 0 1400x1000x24 -nolisten tcp" "$0" "$@"
fi
bin=$(realpath "$1") catalogue=$2 out=$3
work=$(mktemp -d)
trap 'kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$catalogue" "$work/Herbs.csv"
mkdir -p "$out"

(cd "$work" && QT_QPA_PLATFORM=xcb exec "$bin") >"$work/tavrin.log" 2>&1 &
app=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Tavrin$' | head -n 1)

# Saves the window once it differs from the picture saved before and two grabs a moment apart
# agree, so that it has finished drawing.
saved=
save() {
    local previous= sum
    for _ in $(seq 50); do
        import -window "$wid" "$work/shot.png"
        sum=$(md5sum <"$work/shot.png")
        [ "$sum" = "$previous" ] && [ "$sum" != "$saved" ] && break
        previous=$sum
        sleep 0.2
    done
    [ "$sum" != "$saved" ] || { echo "the window did not change for $1"; exit 1; }
    saved=$sum
    convert "$work/shot.png" -strip -define png:compression-level=9 "$out/$1.png"
    echo "$out/$1.png"
}

# Picks the given row of the drop-down list at window point X Y.
choose() {
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.3
    for _ in $(seq "$3"); do xdotool key Down; done
    xdotool key Return
}

save main
xdotool windowfocus --sync "$wid"
xdotool key alt+1
# A recipe of three bases and six ingredients, so that the plot shows its bindings.
for base in 0:3 1:9 2:17; do choose 430 $((119 + 24 * ${base%%:*})) "${base#*:}"; done
for ingredient in 0:2 1:5 2:8 3:12 4:21 5:26; do
    choose 420 $((311 + 24 * ${ingredient%%:*})) "${ingredient#*:}"
done
save recipe
for view in 2:ingredients 3:calculate; do
    xdotool key "alt+${view%%:*}"
    save "${view#*:}"
done
