#!/usr/bin/env bash
# Start-up time of キーフォルン: starts the program under Xvfb in a fresh, empty
# data folder several times and prints the time from launching the process to
# its first window being exposed on the X server, and the median. A bare Qt
# window (bench_bare_window, built next to the program's benchmarks) is
# started in turn with it, so the ratio to that floor comes from one run; the
# RSS of both at idle, 3 s after the start, is printed last.
#
#   bench/startup.sh [path/to/keyforn] [runs] [path/to/bench_bare_window]
#
# The program reports the moment of its first expose (KEYFORN_REPORT_SHOWN)
# and ends there. One warm-up run is not counted. The CPU time of each run
# (user + system, up to the first window and the exit right after it) is
# printed too: on a busy machine the wall time mostly measures the wait for a
# free core, the CPU time does not. Needs python3 (for the CPU time to the
# microsecond) and xvfb-run.
set -euo pipefail

# Starts a command, with 20 s of patience, and writes the moment it was
# started (ns) and its CPU time (user + system, ms to the microsecond; the
# hundredths of /usr/bin/time hide the differences looked for) to a file.
timed() {
    python3 - "$@" <<'PY'
import os, signal, sys, time
out, argv = sys.argv[1], sys.argv[2:]
started = time.time_ns()
pid = os.fork()
if pid == 0:
    try:
        os.execvp(argv[0], argv)
    finally:
        os._exit(127)
signal.signal(signal.SIGALRM, lambda *_: os.kill(pid, signal.SIGKILL))
signal.alarm(20)
_, _, usage = os.wait4(pid, 0)
with open(out, "w") as f:
    f.write("%d %.3f\n" % (started, (usage.ru_utime + usage.ru_stime) * 1000))
PY
}

# One start: prints "<ms to the first window> <ms CPU>".
start_once() {
    local bin="$1" folder out shown timing
    timing="$(mktemp)"
    folder="$(mktemp -d)"
    out="$(KEYFORN_HOME="$folder" KEYFORN_REPORT_SHOWN=1 QT_QPA_PLATFORM=xcb timed "$timing" "$bin" 2>/dev/null || true)"
    rm -rf "$folder"
    shown="$(sed -n 's/^shown \([0-9]*\)$/\1/p' <<<"$out")"
    [[ -n "$shown" && -s "$timing" ]] || { echo "$bin: no window was shown" >&2; rm -f "$timing"; return 1; }
    awk -v shown="$shown" '{ printf "%.1f %.1f\n", (shown - $1) / 1e6, $2 }' "$timing"
    rm -f "$timing"
}

# Resident memory 3 s after the start, in kB.
idle_rss() {
    local bin="$1" folder pid rss
    folder="$(mktemp -d)"
    KEYFORN_HOME="$folder" QT_QPA_PLATFORM=xcb "$bin" >/dev/null 2>&1 &
    pid=$!
    sleep 3
    rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)"
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder"
    echo "${rss:-0}"
}

median() {
    sort -n | awk '{a[NR]=$1} END { printf "%s", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

inner() {
    local bin="$1" runs="$2" bare="$3" times=() cpus=() bareTimes=() bareCpus=() i r
    start_once "$bin" >/dev/null
    [[ -n "$bare" ]] && start_once "$bare" >/dev/null
    echo "warm-up done"
    for ((i = 1; i <= runs; i++)); do
        read -r ms cpu < <(start_once "$bin")
        echo "run $i: ${ms} ms to the first window, ${cpu} ms CPU"
        times+=("$ms")
        cpus+=("$cpu")
        if [[ -n "$bare" ]]; then
            read -r ms cpu < <(start_once "$bare")
            echo "       bare Qt window: ${ms} ms, ${cpu} ms CPU"
            bareTimes+=("$ms")
            bareCpus+=("$cpu")
        fi
    done
    local t c
    t="$(printf '%s\n' "${times[@]}" | median)"
    c="$(printf '%s\n' "${cpus[@]}" | median)"
    echo "median of $runs runs, time to the first window: $t ms"
    echo "median of $runs runs, CPU time: $c ms"
    if [[ -n "$bare" ]]; then
        local bt bc
        bt="$(printf '%s\n' "${bareTimes[@]}" | median)"
        bc="$(printf '%s\n' "${bareCpus[@]}" | median)"
        echo "bare Qt window: $bt ms to the first window, $bc ms CPU"
        awk -v a="$t" -v b="$bt" -v c="$c" -v d="$bc" 'BEGIN {
            printf "ratio to the bare Qt window: %.2fx time, %.2fx CPU\n", a / b, c / d }'
    fi
    r="$(idle_rss "$bin")"
    awk -v r="$r" 'BEGIN { printf "idle RSS: %.1f MB\n", r / 1024 }'
    if [[ -n "$bare" ]]; then
        r="$(idle_rss "$bare")"
        awk -v r="$r" 'BEGIN { printf "idle RSS of the bare Qt window: %.1f MB\n", r / 1024 }'
    fi
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# Inside the virtual X server (xvfb-run starts this script again).
if [[ "${1:-}" == --inside-xvfb ]]; then
    inner "$2" "$3" "${4:-}"
    exit
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/keyforn}")"
runs="${2:-9}"
bare="${3:-$(dirname "$bin")/bench/bench_bare_window}"
[[ -x "$bin" ]] || { echo "no program at $bin (build it first)" >&2; exit 1; }
if [[ -x "$bare" ]]; then bare="$(realpath "$bare")"; else
    echo "no bare Qt window at $bare (cmake --build build --target bench_bare_window): no ratio" >&2
    bare=""
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run missing (apt-get install xvfb xauth)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 missing" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" --inside-xvfb "$bin" "$runs" "$bare"
