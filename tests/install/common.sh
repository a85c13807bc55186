# Checks shared by the install and package tests. Sourced; each check ends the
# test with a message on failure.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The desktop files of an installed tree under <root>/share (or usr/share).
check_desktop_files() {
    local share=$1 id=org.keyforn.Keyforn
    for f in applications/$id.desktop metainfo/$id.metainfo.xml mime/packages/$id.xml \
             icons/hicolor/scalable/apps/$id.svg icons/hicolor/48x48/apps/$id.png \
             man/man1/keyforn.1.gz man/man1/keyforn-records.1.gz keyforn/ReadMe.txt \
             doc/keyforn/copyright doc/keyforn/changelog.gz; do
        [ -s "$share/$f" ] || fail "missing $share/$f"
    done
    grep -qx 'Exec=keyforn %f' "$share/applications/$id.desktop" || fail "Exec does not take a file"
    grep -q '^MimeType=application/x-keyforn-detail;' "$share/applications/$id.desktop" || fail "no MimeType"
    file "$share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' || fail "icon is not 48 px"
    gzip -t "$share/man/man1/keyforn.1.gz" || fail "man page not gzip"
    grep -q '^License: Expat' "$share/doc/keyforn/copyright" || fail "copyright names no licence"

    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry invalid"
    else
        echo "desktop-file-validate absent: desktop entry not validated"
    fi
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net --strict "$share/metainfo/$id.metainfo.xml" >/dev/null ||
            fail "AppStream metadata invalid"
    else
        echo "appstreamcli absent: metadata not validated"
    fi
    if command -v update-mime-database >/dev/null; then
        # The four names are claimed in any case, ahead of the *.log of text logs.
        local mime="$scratch/mime"
        mkdir -p "$mime/packages"
        cp "$share/mime/packages/$id.xml" "$mime/packages/"
        update-mime-database "$mime" > "$scratch/mime.log" 2>&1 || { cat "$scratch/mime.log"; fail "mime entry rejected"; }
        for name in DtldLorS.log DtldLanS.log DtldAll.log DtldNum.log; do
            # globs2 keeps case-insensitive globs in small letters.
            local lower=${name,,}
            grep -qx "[0-9]*:application/x-keyforn-detail:$lower" "$mime/globs2" ||
                { cat "$mime/globs2"; fail "$name not claimed in any case"; }
        done
    else
        echo "update-mime-database absent: mime entry not checked"
    fi
}

# The installed program: --help and --version leave the data folder alone,
# --help names the installed ReadMe.txt, and a first start offscreen shows
# its window and creates the data folder.
check_program() {
    local bin=$1 readme=$2
    local home="$scratch/home"
    KEYFORN_HOME="$home" "$bin/keyforn" --version | grep -Eq '^keyforn [0-9]+\.[0-9]+' || fail "--version"
    KEYFORN_HOME="$home" "$bin/keyforn" --help > "$scratch/help" || fail "--help exit status"
    grep -q '^使い方: keyforn' "$scratch/help" || fail "--help prints no usage"
    grep -qxF "説明書: $readme" "$scratch/help" || { cat "$scratch/help"; fail "ReadMe.txt not found at $readme"; }
    if [ -e "$home" ]; then fail "--help touched the data folder"; fi

    QT_QPA_PLATFORM=offscreen KEYFORN_REPORT_SHOWN=1 KEYFORN_HOME="$home" \
        timeout 60 "$bin/keyforn" > "$scratch/run" || fail "installed program did not start (status $?)"
    grep -q '^shown ' "$scratch/run" || fail "no window shown"
    [ -f "$home/ComKF.kfn" ] || fail "no settings file in the new data folder"
    "$bin/keyforn-records" --help | grep -q 'keyforn-records' || fail "keyforn-records"
}
