#!/usr/bin/env bash
# Checks that a session writes no file. Runs, with their file system calls traced by strace:
# the program itself through start-up in working folders with a good catalogue, one with a bad
# integer, one that defines a table without most ingredient fields, and none at all, then the
# session driver, which does the same and goes on through every view and control. Fails when a
# traced process opens a file for writing (O_WRONLY, O_RDWR, O_CREAT, O_TRUNC) or creates, renames
# or removes one. Then a session that saves a recipe must write exactly that one file.
# Usage: tst_nowrite.sh TAVRIN DRIVER CATALOGUE
set -euo pipefail
tavrin=$(realpath "$1") driver=$(realpath "$2") catalogue=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
    grep -E '^[0-9]+ +((open|openat)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|(creat|rename|renameat|renameat2|link|linkat|unlink|unlinkat|mkdir|mkdirat)\()' |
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
writes=$(grep -E '^[0-9]+ +((open|openat)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)|(creat|rename|renameat|renameat2|link|linkat|unlink|unlinkat|mkdir|mkdirat)\()' "$work/save.trace" |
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
