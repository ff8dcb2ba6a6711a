#!/usr/bin/env bash
# Builds the bench preset, runs the benchmarks (median of 5 repetitions) and prints
# how many times faster our formatter and scanner are than the C library's, then
# counts the instructions of one whole piped run of collet and of the minimal C
# program that holds the same dialog with stdio (valgrind's callgrind, repeatable
# on a noisy machine).
#
#   BENCH_FILTER   regular expression passed to --benchmark_filter (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"

bin=build/bench/bench
results=build/bench/results.csv
"$bin/collet_bench" --benchmark_filter="${BENCH_FILTER:-.}" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$results" --benchmark_out_format=csv

# Pairs each of our benchmarks with the C library's for the same case:
# format/X with snprintf/X, scan/X with sscanf/X. The ratio is C library time over
# ours: above 1 means ours is faster.
echo
echo "== ours against the C library (median CPU time, ns)"
awk -F, '
  NR > 1 && $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    time[name] = $4
    if (name ~ /^(format|scan)\//) order[++n] = name
  }
  END {
    printf "%-28s %10s %10s %8s\n", "case", "ours", "C library", "ratio"
    for (i = 1; i <= n; ++i) {
      ours = order[i]; theirs = ours
      sub(/^format\//, "snprintf/", theirs); sub(/^scan\//, "sscanf/", theirs)
      if (!(theirs in time)) continue
      printf "%-28s %10.1f %10.1f %7.2fx\n", ours, time[ours], time[theirs], time[theirs] / time[ours]
    }
  }' "$results"

answers=$'6\n0.1875\n0.045\n'
instructions() {
  printf '%s' "$answers" |
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : //p'
}
baseline=$(instructions "$bin/baseline_dialog")

echo
echo "== instructions of one whole run, answers piped in (callgrind)"
printf '%-44s %12s %8s\n' "program" "instructions" "ratio"
row() { awk -v n="$1" -v v="$2" -v b="$baseline" 'BEGIN { printf "%-44s %12d %7.2fx\n", n, v, v / b }'; }
row "baseline_dialog (C stdio, libc shared)" "$baseline"
row "baseline_dialog linked -static" "$(instructions "$bin/baseline_dialog_static")"
row "collet (as the build links it)" "$(instructions build/bench/calc/collet)"
echo "start-up and exit alone:"
row "  empty main, C, libc shared" "$(instructions "$bin/empty_main_c")"
row "  empty main, C, -static" "$(instructions "$bin/empty_main_c_static")"
row "  empty main, C++ runtime shared" "$(instructions "$bin/empty_main_cxx_dynamic")"
row "  empty main, -static-libstdc++ -static-libgcc" "$(instructions "$bin/empty_main_cxx_static")"

# The longest chart collet writes, 10,000 rows, as a whole process into a pipe and
# into /dev/null.
flats=1/64:10000/64:1/64
echo
echo "== a 10,000-row bore chart, whole process"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 3 --style basic \
    "build/bench/calc/collet --chart --flats $flats >/dev/null" \
    "build/bench/calc/collet --chart --csv --flats $flats | cat >/dev/null"
else
  time build/bench/calc/collet --chart --flats "$flats" >/dev/null
fi
