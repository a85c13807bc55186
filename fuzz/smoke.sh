#!/usr/bin/env bash
# fuzz/smoke.sh BUILD-DIR [RUNS]: writes the seeds and runs every fuzz target
# of BUILD-DIR/fuzz for RUNS inputs (default 5000) under ASan and UBSan. A
# finding stops the script with the target's report and leaves the input in
# the working folder it prints.
set -euo pipefail
build="$(realpath "$1")"
runs="${2:-${KEYFORN_FUZZ_RUNS:-5000}}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/fuzz/fuzz_seeds" "$work/corpus"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
for target in "$build"/fuzz/*_fuzz; do
    name="$(basename "$target")"
    log="$work/$name.log"
    # A fixed seed: the smoke run is the same every time.
    start=$(date +%s%N)
    if ! (cd "$work" && "$target" -runs="$runs" -seed=1 \
        "$work/corpus/$name" >"$log" 2>&1); then
        cat "$log" >&2
        trap - EXIT
        echo "fuzz: $name found a fault; its input is in $work" >&2
        exit 1
    fi
    ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
    echo "fuzz: $name: $runs inputs, no finding ($(( runs * 1000 / ms )) inputs/s)"
done
