#!/usr/bin/env bash
# Checks what a user installs: `install` puts the build in a scratch prefix with cmake --install,
# `package` builds the Debian package with CPack and unpacks it into a scratch root (dpkg -x).
# Either way the layout must hold the program, a valid desktop entry that opens CSV files and starts
# the program in the sample catalogue's folder, the scalable icon, a valid AppStream file naming the
# README's screenshots, the licence, changelog and manual page, and the program must run from
# there; lintian finds nothing to warn of in the package.
# Usage: tst_install.sh install|package BUILD_DIR SCREENSHOTS_DIR SAMPLE_CATALOGUE [LINTIAN]
set -euo pipefail
mode=$1 build=$2 screenshots=$3 sample=$4 lintian=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

case $mode in
install)
    cmake --install "$build" --prefix "$work/root/usr" >"$work/install.log" ||
        { cat "$work/install.log"; fail "cmake --install"; }
    prefix=$work/root/usr
    ;;
package)
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") ||
        { cat "$work/cpack.log"; fail "cpack"; }
    debs=("$work"/out/tavrin_*.deb)
    [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single package in: $(ls "$work/out")"
    dpkg-deb -f "${debs[0]}" Package | grep -qx tavrin || fail "package name"
    depends=$(dpkg-deb -f "${debs[0]}" Depends)
    echo "Depends: $depends"
    for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libstdc++6; do
        grep -q "\b$lib\b" <<<"$depends" || fail "no dependency on $lib"
    done
    "$lintian" --tag-display-limit 0 --fail-on error,warning "${debs[0]}" >"$work/lintian.log" 2>&1 ||
        { cat "$work/lintian.log"; fail "lintian"; }
    dpkg -x "${debs[0]}" "$work/root"
    prefix=/usr
    ;;
*) fail "unknown mode $mode" ;;
esac

root=$work/root usr=$work/root/usr
expected=(bin/tavrin share/applications/tavrin.desktop share/icons/hicolor/scalable/apps/tavrin.svg
          share/metainfo/example.tavrin.Tavrin.metainfo.xml share/tavrin/Herbs.csv
          share/doc/tavrin/copyright share/doc/tavrin/changelog.gz share/man/man1/tavrin.1.gz
          share/mime/packages/tavrin.xml)
for f in "${expected[@]}"; do [ -f "$usr/$f" ] || fail "missing /usr/$f"; done
extra=$(cd "$root" && find . -type f | sed 's|^\./usr/||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected files: $extra"
[ -x "$usr/bin/tavrin" ] || fail "program not executable"

desktop=$usr/share/applications/tavrin.desktop
desktop-file-validate "$desktop" || fail "desktop entry not valid"
grep -qx 'Exec=tavrin %f' "$desktop" || fail "desktop entry does not pass the file"
grep -qx 'MimeType=text/csv;application/x-tavrin-recipe;' "$desktop" ||
    fail "desktop entry does not open CSV and recipe files"
grep -qx 'Icon=tavrin' "$desktop" || fail "desktop entry icon"
# A start from the menu reads Herbs.csv in the entry's folder: the sample, as installed.
grep -qx "Path=$prefix/share/tavrin" "$desktop" || fail "desktop entry's folder: $(grep Path "$desktop")"
cmp -s "$sample" "$usr/share/tavrin/Herbs.csv" || fail "sample catalogue differs"
grep -q '^License: Expat' "$usr/share/doc/tavrin/copyright" || fail "copyright names no licence"
zcat "$usr/share/doc/tavrin/changelog.gz" | head -1 | grep -q '^tavrin (' || fail "changelog"
zcat "$usr/share/man/man1/tavrin.1.gz" | grep -q '^\.SH "EXIT STATUS"' || fail "manual page"
grep -q '<svg' "$usr/share/icons/hicolor/scalable/apps/tavrin.svg" || fail "icon is not SVG"
# The recipe type, as the desktop's MIME database reads it: by name and by content.
mkdir -p "$work/mime/packages"
cp "$usr/share/mime/packages/tavrin.xml" "$work/mime/packages/"
update-mime-database "$work/mime" || fail "MIME type not read"
grep -qx 'application/x-tavrin-recipe:\*\.tavrin' "$work/mime/globs" || fail "no *.tavrin glob"
grep -qx 'application/x-tavrin-recipe text/plain' "$work/mime/subclasses" ||
    fail "recipe type is not text"
grep -q 'application/x-tavrin-recipe' "$work/mime/magic" || fail "no recipe magic"

metainfo=$usr/share/metainfo/example.tavrin.Tavrin.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "AppStream file not valid"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "AppStream licence"
grep -q '<launchable type="desktop-id">tavrin.desktop</launchable>' "$metainfo" ||
    fail "AppStream file does not name the desktop entry"
shots=$(grep -o '<image>[^<]*</image>' "$metainfo" | sed -E 's|.*/([^/]+)</image>|\1|' | sort)
[ -n "$shots" ] || fail "AppStream file names no screenshot"
[ "$shots" = "$(cd "$screenshots" && ls *.png | sort)" ] ||
    fail "AppStream screenshots ($shots) are not those of the README"

# The installed program runs without a display for its version.
version=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$usr/bin/tavrin" --version)
[[ $version =~ ^tavrin\ [0-9]+\.[0-9]+ ]] || fail "installed program's version: $version"
echo "$mode: layout, desktop entry and AppStream file good"
echo "1 passed, 0 failed"
