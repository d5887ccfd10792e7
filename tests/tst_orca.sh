#!/usr/bin/env bash
# Runs the built program under Orca, the desktop's screen reader, on its own X server, session bus
# and accessibility bus, with speech going to speech-dispatcher's silent module; tst_orca.py
# presses keys and reads what Orca said from its debug output.
# Usage: tst_orca.sh TAVRIN PYTHON [--show]
set -euo pipefail
if [ -z "${ORCA_SESSION:-}" ]; then
    exec env ORCA_SESSION=1 xvfb-run -a -s "-screen 0 1400x1000x24 -nolisten tcp" \
        dbus-run-session -- "$0" "$@"
fi
tavrin=$(realpath "$1") python=$2
shift 2
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d) pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

# Orca, speech-dispatcher and dconf keep their state under the home and runtime folders: give
# them fresh ones.
mkdir -p "$work/home" "$work/config/speech-dispatcher" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache"
# The silent module: without a sound device it aborts unless audio goes through libao.
cat >"$work/config/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "libao"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
printf '%s\r\n' 'Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7' 'Blue Gudgeon,Fish,-30.5,40,6,1,2,3,4,5,6,7' \
    'Cave Morel,Mushroom,300,-200,8,2,0,1,0,3,0,1' >"$work/Herbs.csv"

. "$here/atspi_bus.sh"
start_atspi_bus "$work/bus.log"
pids+=("$bus_pid")

# A window manager gives the window the focus as a desktop does.
openbox --config-file /dev/null >"$work/wm.log" 2>&1 &
pids+=($!)

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LANG=C.UTF-8
(cd "$work" && exec "$tavrin") >"$work/tavrin.log" 2>&1 &
pids+=($!)
app=${pids[-1]}
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name '^Tavrin$' | head -n 1)
[ -n "$wid" ] || { echo "FAIL: no window"; cat "$work/tavrin.log"; exit 1; }

"$python" "$here/tst_orca.py" "$wid" "$work/orca.log" "$@" ||
    { echo "--- tavrin"; cat "$work/tavrin.log"; echo "--- orca"; tail -20 "$work/orca.log"; exit 1; }
