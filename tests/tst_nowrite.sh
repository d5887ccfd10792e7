#!/usr/bin/env bash
# Checks that a session writes no file. Runs, with their file system calls traced by strace:
# the program itself through start-up in working folders with a good catalogue, one with a bad
# integer, one that defines a table without most ingredient fields, and none at all, then the
# session driver, which does the same and goes on through every view and control. Fails when a
# traced process opens a file for writing (O_WRONLY, O_RDWR, O_CREAT, O_TRUNC) or creates, renames
# or removes one. Then a session that saves a recipe must write exactly that one file. Last, the
# program and the driver run as from runuser, cron or ssh: on an X server, with neither a runtime
# folder nor a session bus named, the temporary, home and working folders watched; they must
# create nothing, start no other program and leave no process behind.
# Usage: tst_nowrite.sh TAVRIN DRIVER CATALOGUE
set -euo pipefail
tavrin=$(realpath "$1") driver=$(realpath "$2") catalogue=$3
work=$(mktemp -d)
xserver=
left=()
cleanup() {
    for pid in "${left[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    [ -z "$xserver" ] || kill "$xserver" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/good" "$work/badint" "$work/fewfields" "$work/missing" "$work/cache" "$work/saved"
mkdir -m 700 "$work/runtime"
cp "$catalogue" "$work/good/Herbs.csv"
printf 'Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\nCave Morel,Mushroom,1,2,3,7x,0,0,0,0,0,0\r\n' \
    >"$work/badint/Herbs.csv"
printf '@@TABLEDEF START@@\r\nHerbName=String,30,"","",30,Data\r\n@@TABLEDEF END@@\r\nAsh\r\n' \
    >"$work/fewfields/Herbs.csv"
# A desktop session's runtime folder (else Qt creates one in /tmp) and a cache folder of its own.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache"
calls=open,openat,creat,rename,renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,mkdirat
# A traced line that writes: an open for writing, or a call that creates, renames or removes.
write_call='^[0-9]+ +((open|openat)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|(creat|rename|renameat|renameat2|link|linkat|unlink|unlinkat|mkdir|mkdirat)\()'
# LeakSanitizer cannot run under ptrace: in a sanitizer build the session runs once untraced,
# where leaks count, and the traced runs leave leak checking off.
traced=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=$calls)

# The program has no way to end by itself: each start-up runs for a few seconds, long enough to
# read the catalogue on a busy machine, then it is stopped. The four run side by side.
for folder in good badint fewfields missing; do
    (cd "$work/$folder" && "${traced[@]}" -o "$work/tavrin-$folder.log" \
        timeout -s TERM 8 "$tavrin") >"$work/tavrin-$folder.out" 2>&1 &
done
wait
for folder in good badint fewfields missing; do
    grep -q 'openat(.*Herbs.csv' "$work/tavrin-$folder.log" ||
        { echo "tavrin in $folder never opened Herbs.csv"; cat "$work/tavrin-$folder.out"; exit 1; }
done

session=("$work/good=ok" "$work/badint=is not a valid integer value for field 'HerbStr'"
         "$work/fewfields=ok"
         "$work/missing=Cannot open file \"$work/missing/Herbs.csv\". No such file or directory")
"$driver" "${session[@]}" >"$work/driver.out" 2>&1 ||
    { echo "driver failed"; cat "$work/driver.out"; exit 1; }
"${traced[@]}" -o "$work/driver.log" "$driver" "${session[@]}" || { echo "driver failed"; exit 1; }

# The only writes allowed are the toolkit's: Qt makes sure its runtime folder $XDG_RUNTIME_DIR
# exists, and fontconfig may refresh its font cache in $XDG_CACHE_HOME/fontconfig.
toolkit="^[0-9]+ +mkdir\\(\"$work/runtime\", |\"$work/cache/fontconfig[/\"]"
writes=$(cat "$work"/*.log |
    grep -E "$write_call" |
    grep -vE "$toolkit" || true)
if [ -n "$writes" ]; then
    echo "files written:"
    echo "$writes"
    exit 1
fi
echo "no file written"

# Saving a recipe writes that file and nothing else: an unnamed (O_TMPFILE) or temporary file in
# its folder, given the recipe's name once written whole. Qt's file dialog tries to make the
# folder its settings would go to, /dev/null, which fails and writes nothing.
recipe=$work/saved/plan.tavrin
"$driver" --save "$work/good" "$recipe" >"$work/save.out" 2>&1 ||
    { echo "saving driver failed"; cat "$work/save.out"; exit 1; }
rm "$recipe"
"${traced[@]}" -o "$work/save.trace" "$driver" --save "$work/good" "$recipe" ||
    { echo "saving driver failed"; exit 1; }
writes=$(grep -E "$write_call" "$work/save.trace" |
    grep -vE "$toolkit" || true)
others=$(grep -vF "\"$recipe" <<<"$writes" |
    grep -vE "\"$work/saved\", [^)]*O_TMPFILE|mkdir\(\"/dev/null\", [0-9]+\) += -1 EEXIST" || true)
if [ -n "$others" ] || ! grep -qF "\"$recipe\"" <<<"$writes"; then
    echo "a saving session wrote other files than $recipe:"
    echo "$writes"
    exit 1
fi
[ "$(ls -A "$work/saved")" = plan.tavrin ] || { echo "saved folder holds: $(ls -A "$work/saved")"; exit 1; }
echo "a saving session wrote $recipe and nothing else"

# Outside a desktop session. The X server is started first, with the temporary folder as it was.
mkdir "$work/bare" "$work/bare/work"
mkdir -m 700 "$work/bare/home" "$work/bare/tmp"
cp "$catalogue" "$work/bare/work/Herbs.csv"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.out" &
xserver=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.out"; exit 1; }
bare=(env -i "PATH=$PATH" LANG=C.UTF-8 "HOME=$work/bare/home" "TMPDIR=$work/bare/tmp"
      "DISPLAY=:$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb)
# strace waits for every process it follows, so a process left behind holds it: it is stopped
# after a while, and what it followed is found in its log.
(cd "$work/bare/work" && timeout -s KILL 30 "${bare[@]}" "${traced[@]}" -e trace=$calls,execve \
    -o "$work/bare-tavrin.trace" timeout -s TERM 8 "$tavrin") >"$work/bare-tavrin.out" 2>&1 || true
driven=0
(cd "$work/bare/work" && timeout -s KILL 120 "${bare[@]}" "${traced[@]}" -e trace=$calls,execve \
    -o "$work/bare-driver.trace" "$driver" "$work/bare/work") >"$work/bare-driver.out" 2>&1 ||
    driven=$?

failed=0
grep -q 'openat(.*Herbs.csv' "$work/bare-tavrin.trace" ||
    { echo "tavrin never opened Herbs.csv outside a desktop session"; cat "$work/bare-tavrin.out"; failed=1; }
[ "$driven" = 0 ] ||
    { echo "driver ended with status $driven outside a desktop session"; cat "$work/bare-driver.out"; failed=1; }
# Qt makes sure the runtime folder that stands in for the session's, the home folder, exists.
writes=$(cat "$work"/bare-*.trace |
    grep -E "$write_call" |
    grep -vE "^[0-9]+ +mkdir\(\"$work/bare/home\", 0700\) += -1 EEXIST" || true)
[ -z "$writes" ] || { echo "files written outside a desktop session:"; echo "$writes"; failed=1; }
created=$(cd "$work/bare" && find home tmp work -mindepth 1 ! -path work/Herbs.csv)
[ -z "$created" ] || { echo "created outside a desktop session:"; echo "$created"; failed=1; }
started=$(grep -hE '^[0-9]+ +execve\(' "$work"/bare-*.trace |
    grep -vE "execve\(\"($(command -v timeout)|$tavrin|$driver)\"" || true)
[ -z "$started" ] || { echo "programs started outside a desktop session:"; echo "$started"; failed=1; }
for pid in $(cut -d' ' -f1 "$work"/bare-*.trace | sort -u); do
    if kill -0 "$pid" 2>/dev/null; then
        left+=("$pid")
        echo "process left behind: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null || echo "$pid")"
        failed=1
    fi
done
[ "$failed" = 0 ] || exit 1
echo "outside a desktop session nothing was created, started or left behind"
