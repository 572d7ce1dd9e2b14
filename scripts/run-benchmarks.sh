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
# The copy and ring benchmarks once more with the C library's rep movsb path switched off, so that
# both memcpy baselines are on record: which of them is the fast one depends on the processor.
if [ -x "$bindir/bench_ring" ]; then
    echo "== bench_ring (rep movsb off)"
    GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=4294967295 "$bindir/bench_ring" \
        --benchmark_filter='BM_Copy|BM_Baseline_Memcpy|BM_AccessorPipe|BM_Baseline_SpscRing|BM_Baseline_BoostSpsc' \
        --benchmark_out="$outdir/bench_ring.no-rep-movsb.json" --benchmark_out_format=json \
        --benchmark_counters_tabular=true
fi
echo "results in $outdir"
