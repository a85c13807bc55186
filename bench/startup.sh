#!/usr/bin/env bash
# Start-up time of キーフォルン: starts the program under Xvfb in a fresh, empty
# data folder several times and prints the time from launching the process to
# its first window being exposed on the X server, and the median.
#
#   bench/startup.sh [path/to/keyforn] [runs]
#
# The program reports the moment of its first expose (KEYFORN_REPORT_SHOWN)
# and ends there. One warm-up run is not counted. The CPU time of each run
# (user + system, up to the first window and the exit right after it) is
# printed too: on a busy machine the wall time mostly measures the wait for a
# free core, the CPU time does not.
set -euo pipefail

inner() {
    local bin="$1" runs="$2" times=() cpus=() i folder t0 out shown ms cpu timing
    timing="$(mktemp)"
    for ((i = 0; i <= runs; i++)); do
        folder="$(mktemp -d)"
        t0=$(date +%s%N)
        out="$(KEYFORN_HOME="$folder" KEYFORN_REPORT_SHOWN=1 QT_QPA_PLATFORM=xcb \
            /usr/bin/time -o "$timing" -f '%U %S' timeout 20 "$bin" 2>/dev/null || true)"
        cpu="$(awk '{printf "%d", ($1 + $2) * 1000}' "$timing")"
        rm -rf "$folder"
        shown="$(sed -n 's/^shown \([0-9]*\)$/\1/p' <<<"$out")"
        [[ -n "$shown" ]] || { echo "run $i: no window was shown" >&2; exit 1; }
        ms=$(( (shown - t0) / 1000000 ))
        if ((i == 0)); then echo "warm-up: ${ms} ms"; continue; fi
        echo "run $i: ${ms} ms to the first window, ${cpu} ms CPU"
        times+=("$ms")
        cpus+=("$cpu")
    done
    rm -f "$timing"
    median() {
        sort -n | awk -v what="$1" '{a[NR]=$1} END {
            m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
            printf "median of %d runs, %s: %s ms (min %s, max %s)\n", NR, what, m, a[1], a[NR] }'
    }
    printf '%s\n' "${times[@]}" | median "time to the first window"
    printf '%s\n' "${cpus[@]}" | median "CPU time"
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# Inside the virtual X server (xvfb-run starts this script again).
if [[ "${1:-}" == --inside-xvfb ]]; then
    inner "$2" "$3"
    exit
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/keyforn}")"
runs="${2:-9}"
[[ -x "$bin" ]] || { echo "no program at $bin (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run missing (apt-get install xvfb xauth)" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" --inside-xvfb "$bin" "$runs"
