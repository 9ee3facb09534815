#!/usr/bin/env bash
# Runs fuzz targets for a given time each: fuzz/run.sh TARGET|all SECONDS [libFuzzer options]
# Builds them first in build-fuzz (clang, AddressSanitizer, UndefinedBehaviorSanitizer). The
# corpus of each target grows in build-fuzz/corpus/TARGET, seeded from the project's own files;
# a crash is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(inifile definitiontext amount rules updatelists serverreply archive markup)
if [ $# -lt 2 ]; then
    echo "usage: $0 TARGET|all SECONDS [libFuzzer options]" >&2
    echo "targets: ${targets[*]}" >&2
    exit 2
fi
which=$1
seconds=$2
shift 2
build=${FISKALO_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FISKALO_FUZZ_JOBS:-$(nproc)}
# The list and archive targets write files at every run: memory-backed when there is such a place.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFISKALO_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_all -j "$jobs" >/dev/null

seed() {
    local target=$1 corpus=$build/corpus/$1
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/$target" ] && cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
    case "$target" in
        definitiontext) cp -n data/definitions/*.txt "$corpus"/ ;;
        archive) "$build/bin/fuzz_archiveseeds" "$corpus" ;;
        markup) python3 fuzz/markupseeds.py "$corpus" ;;
    esac
}

run() {
    local target=$1
    shift
    seed "$target"
    mkdir -p "$build/findings"
    echo "== $target for ${seconds}s"
    local log=$build/findings/$target.log rc=0 dict=()
    [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
    # The markup target makes many short-lived strings. The sanitizer keeps every distinct
    # allocation stack for good, and stacks walked on through Qt's frames (built without frame
    # pointers) come out new at almost every run: two frames and a small quarantine keep a long
    # run's memory flat. Run the target on a finding by hand for its full stacks.
    local asan=${ASAN_OPTIONS:-}
    [ "$target" = markup ] && [ -z "$asan" ] && asan=quarantine_size_mb=16:malloc_context_size=2
    ASAN_OPTIONS=$asan "$build/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -max_len=8192 \
        -artifact_prefix="$build/findings/$target-" "${dict[@]}" "$@" "$build/corpus/$target" >"$log" 2>&1 || rc=$?
    grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Test unit written|Done )' "$log" || true
    if [ "$rc" -ne 0 ]; then
        echo "!! $target failed (exit $rc); its log: $log"
        # The report itself, for a log that is gone with the machine (CI).
        grep -v '^QBuffer::' "$log" | grep -E -A40 '^(==[0-9]+==|markup property broken)' | head -60 || true
    fi
    return "$rc"
}

status=0
if [ "$which" = all ]; then
    for target in "${targets[@]}"; do
        run "$target" "$@" || status=1
    done
else
    run "$which" "$@" || status=1
fi
exit $status
