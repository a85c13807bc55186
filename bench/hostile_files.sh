#!/usr/bin/env bash
# Start-up and Ctrl+B (the best record's detail screen) with record files
# padded far beyond what their records take, against the same folder with
# normal files. Each case is a fresh copy of a long-time user's data folder
# (bench_data_folder) with one file padded: a valid file followed by zeros
# up to 2 GiB, or 40 GiB of holes. For each case: the median time to the
# first window and to the detail screen's first exposure after Ctrl+B, and
# the peak resident memory of the program, as a ratio to the normal case.
#
#   bench/hostile_files.sh [build-dir] [runs]
#
# Runs under Xvfb (xvfb-run starts this script again); needs xdotool. The
# padded files are sparse, so the cases take little disk space.
set -euo pipefail

now() { date +%s%N; }

# Waits until the program's output has a line starting with $2; prints its time.
await() {
    local out="$1" what="$2" deadline=$(( $(date +%s) + ${3:-60} )) line
    while :; do
        line="$(grep -m1 "^window $what " "$out" || true)"
        [[ -n "$line" ]] && { awk '{print $3}' <<<"$line"; return 0; }
        (( $(date +%s) < deadline )) || { echo "no $what window" >&2; return 1; }
        sleep 0.01
    done
}

peakKb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# One start of the program on a copy of $1: "startup_ms ctrlb_ms peak_kb".
measure() {
    local template="$1" folder out pid t0 shown t1 opened wid peak
    folder="$(mktemp -d)"
    cp -a --sparse=always "$template/." "$folder/"
    out="$(mktemp)"
    t0=$(now)
    KEYFORN_HOME="$folder" KEYFORN_REPORT_WINDOWS=1 QT_QPA_PLATFORM=xcb "$bin" >"$out" 2>/dev/null &
    pid=$!
    shown=$(await "$out" FormL) || { kill -9 "$pid"; return 1; }
    wid="$(xdotool search --sync --onlyvisible --pid "$pid" | head -n1)"
    xdotool windowfocus --sync "$wid"
    # Under load a key sent while the window settles can be lost: sent again
    # after a wait, and timed from the send that worked.
    local try
    for try in 1 2 3; do
        t1=$(now)
        xdotool key --window "$wid" ctrl+b
        opened=$(await "$out" FormD 10 2>/dev/null) && break
    done
    [[ -n "${opened:-}" ]] || { echo "no FormD window" >&2; kill -9 "$pid"; return 1; }
    peak=$(peakKb "$pid")
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder" "$out"
    echo "$(( (shown - t0) / 1000000 )) $(( (opened - t1) / 1000000 )) $peak"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

inner() {
    local build="$1" runs="$2" base i name how file size template result
    bin="$build/keyforn"
    base="$(mktemp -d)"
    "$build/bench/bench_data_folder" "$base/user"
    local cases=("normal - - -"
                 "DtldLorS-2GiB pad DtldLorS.log 2G" "TimeLorS-2GiB pad TimeLorS.log 2G"
                 "ComKF-2GiB pad ComKF.kfn 2G" "KFPast-2GiB pad KFPast.Log 2G"
                 "KFPast-40GiB-sparse pad KFPast.Log 40G" "DtldLorS-40GiB-sparse pad DtldLorS.log 40G")
    printf '%-22s %10s %8s %10s %8s %10s %8s\n' case start-ms ratio ctrl+b-ms ratio peak-MB +MB
    local n0s n0c n0p
    for c in "${cases[@]}"; do
        read -r name how file size <<<"$c"
        template="$base/$name"
        cp -a --sparse=always "$base/user" "$template"
        [[ "$how" == pad ]] && truncate -s "$size" "$template/$file"
        local starts=() ctrlbs=() peaks=()
        measure "$template" >/dev/null  # warm-up
        for ((i = 0; i < runs; i++)); do
            read -r s c2 p <<<"$(measure "$template")"
            starts+=("$s"); ctrlbs+=("$c2"); peaks+=("$p")
        done
        local ms cb pk
        ms=$(printf '%s\n' "${starts[@]}" | median)
        cb=$(printf '%s\n' "${ctrlbs[@]}" | median)
        pk=$(printf '%s\n' "${peaks[@]}" | median)
        [[ "$name" == normal ]] && { n0s=$ms; n0c=$cb; n0p=$pk; }
        awk -v n="$name" -v s="$ms" -v c="$cb" -v p="$pk" -v s0="$n0s" -v c0="$n0c" -v p0="$n0p" 'BEGIN {
            printf "%-22s %10s %8.2f %10s %8.2f %10.1f %8.1f\n", n, s, s / s0, c, c / c0, p / 1024, (p - p0) / 1024 }'
        rm -rf "$template"
    done
    rm -rf "$base"
    echo "runs per case: $runs; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

if [[ "${1:-}" == --inside-xvfb ]]; then
    inner "$2" "$3"
    exit
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
runs="${2:-5}"
[[ -x "$build/keyforn" && -x "$build/bench/bench_data_folder" ]] || { echo "build $build first" >&2; exit 1; }
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "needs xvfb-run and xdotool" >&2; exit 1; }
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" --inside-xvfb "$build" "$runs"
