#!/usr/bin/env bash
# cpack -G DEB from the build folder, unpacked into a scratch root.
# Argument: the build folder.
source "$(dirname "$0")/common.sh"
build=$1
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/keyforn_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
    grep -q "$need" <<< "$depends" || fail "Depends lacks $need: $depends"
done
# Removal leaves nothing: every file under /usr, no scripts that could create
# files elsewhere, no configuration files kept after removal.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./usr/' -e '^\./$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
mkdir "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
extra=$(ls "$scratch/control" | grep -vx -e control -e md5sums || true)
[ -z "$extra" ] || fail "unexpected control files: $extra"

# No error nor warning.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" > "$scratch/lintian.log" 2>&1 ||
        { cat "$scratch/lintian.log"; fail "lintian"; }
else
    echo "lintian absent: package not checked"
fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
check_desktop_files "$root/usr/share"
check_program "$root/usr/bin" "$root/usr/share/keyforn/ReadMe.txt"
echo "package test passed: $(basename "$deb"), Depends: $depends"
