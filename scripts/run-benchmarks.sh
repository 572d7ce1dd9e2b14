#!/usr/bin/env bash
# Runs every benchmark binary in BINDIR and writes each one's JSON to OUTDIR/<name>.json.
set -euo pipefail
bindir=${1:?usage: run-benchmarks.sh BINDIR OUTDIR}
outdir=${2:?usage: run-benchmarks.sh BINDIR OUTDIR}
mkdir -p "$outdir"
found=0
for binary in "$bindir"/bench_*; do
    [ -x "$binary" ] || continue
    found=1
    name=$(basename "$binary")
    echo "== $name"
    "$binary" --benchmark_out="$outdir/$name.json" --benchmark_out_format=json \
              --benchmark_counters_tabular=true
done
[ "$found" -eq 1 ] || { echo "no benchmarks in $bindir" >&2; exit 1; }
echo "results in $outdir"
