#!/usr/bin/env bash
# Runs every fuzz target in a build's program folder for a short while, each on a copy of its seed
# folder, so that the committed seeds are never changed by a run.
#   scripts/run-fuzzers.sh <bindir> <seeddir> [seconds per target, default 20]
# A target <name>Fuzz takes its seeds from <seeddir>/<name>/ and the dictionary fuzz/<name>.dict,
# or fuzz/objectStream.dict (the tokens of stored object streams) when it has none of its own.
# No single allocation may exceed 64 MB: inputs are small, so a larger one means a stored length
# was trusted. Exits non-zero when a target fails.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 <bindir> <seeddir> [seconds]" >&2
    exit 2
fi
bindir=$1
seeddir=$2
seconds=${3:-20}
dictdir=$(cd "$(dirname "$0")/../fuzz" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$bindir"/*Fuzz)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $bindir" >&2
    exit 1
fi

failed=0
for target in "${targets[@]}"; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    stem=${name%Fuzz}
    corpus="$work/$name"
    mkdir -p "$corpus"
    if [ -d "$seeddir/$stem" ]; then
        cp -r "$seeddir/$stem/." "$corpus/"
    else
        echo "warning: no seeds for $name in $seeddir/$stem" >&2
    fi
    dictionary="$dictdir/$stem.dict"
    [ -f "$dictionary" ] || dictionary="$dictdir/objectStream.dict"
    echo "== $name: ${seconds}s on $(find "$corpus" -type f | wc -l) seeds, $(basename "$dictionary")"
    # Crash reproducers go to the work folder's artifacts, and are named in the output.
    mkdir -p "$work/artifacts"
    if ! ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
        "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 \
        -dict="$dictionary" \
        -artifact_prefix="$work/artifacts/$name-" -print_final_stats=1 "$corpus" \
        >"$work/$name.log" 2>&1; then
        tail -n 60 "$work/$name.log" >&2
        for artifact in "$work/artifacts/$name-"*; do
            kept="${TMPDIR:-/tmp}/$(basename "$artifact")"
            cp "$artifact" "$kept"
            echo "reproducer kept at $kept" >&2
        done
        echo "== $name FAILED" >&2
        failed=1
    else
        grep -E "^(Done|stat::number_of_executed_units)" "$work/$name.log" || true
        echo "== $name passed"
    fi
done
exit $failed
