#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the bench preset, runs the benchmarks (median of 5 repetitions) and prints
# how many times faster our formatter and scanner are than the C library's and our
# formatter than std::to_chars, {fmt} and double-conversion, what the decimal search
# and a display cost in formatter calls, the same in instructions per call, the
# instructions of one reply's reading against strtod and fast_float, then
# counts the instructions of one whole
# piped run of collet and of the minimal C program that holds the same dialog with
# stdio (valgrind's callgrind, repeatable on a noisy machine, both with an empty
# environment) and the write system calls of that run (strace).
#
#   BENCH_FILTER   regular expression passed to --benchmark_filter (default: all but
#                  the chart, which runs on its own after the others)
set -euo pipefail
cd "$(dirname "$0")/.."

# The yardsticks only the benchmarks use; neither the tests nor the program need them.
source scripts/packages.sh
need_build_tools
need_file /usr/include/benchmark/benchmark.h libbenchmark-dev
need_file /usr/include/fmt/format.h libfmt-dev
need_file /usr/include/double-conversion/double-conversion.h libdouble-conversion-dev
need_command valgrind valgrind
need_command strace strace
need_command hyperfine hyperfine  # whole-process timings of the bore chart

configure_preset bench
cmake --build --preset bench -j "$(nproc)"

bin=build/bench/bench
results=build/bench/results.csv
# The chart's benchmarks count rows, a counter the others lack, which the CSV report
# cannot hold: they run on their own and are read from the console.
"$bin/collet_bench" --benchmark_filter="${BENCH_FILTER:--chart/}" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$results" --benchmark_out_format=csv
if [[ -z ${BENCH_FILTER:-} ]]; then
  "$bin/collet_bench" --benchmark_filter='^chart/' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi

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

# Our formatter against the other libraries that write a real with a given
# precision, in the same run: their time over ours, above 1 meaning ours is faster.
# They round the binary value half to even, not by the shop's rule. A case formats
# a set of values; its rate of values (items_per_second) gives the time per value.
echo
echo "== the formatter against std::to_chars, {fmt} and double-conversion (median ns per value)"
awk -F, '
  NR > 1 && $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    if ($7 > 0) per_value[name] = 1e9 / $7
    if (name ~ /^to_chars\//) { c = name; sub(/^to_chars\//, "", c); order[++n] = c }
  }
  END {
    printf "%-10s %8s %8s %8s %8s %8s %11s\n", "case", "ours", "snprintf", "to_chars", "{fmt}", "d-conv", "to_chars/us"
    for (i = 1; i <= n; ++i) {
      c = order[i]; ours = per_value["format/" c]
      printf "%-10s %8.1f %8.1f %8.1f %8.1f %8.1f %10.2fx\n", c, ours, per_value["snprintf/" c],
             per_value["to_chars/" c], per_value["fmt/" c], per_value["double_conversion/" c],
             per_value["to_chars/" c] / ours
    }
  }' "$results"

# The decimal search and the text of a display, counted in formatter calls of the
# same value ("%.4lf" of 0.1875).
echo
echo "== the display in formatter calls (median ns)"
awk -F, '
  NR > 1 && $1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); time[name] = $4
  }
  END {
    f = time["format/typical"]
    printf "%-28s %8.1f\n", "format/typical", f
    split("ndp/typical ndp/worst vpr_text/typical vpr_text/grouping_worst", cases, " ")
    for (i = 1; i <= 4; ++i)
      printf "%-28s %8.1f %7.2f calls\n", cases[i], time[cases[i]], time[cases[i]] / f
  }' "$results"

# The same comparisons in instructions per call (callgrind), which do not depend on
# the load of the machine as times do: the cost of a function's calls from the
# benchmark, callees included, over their number.
per_call() { # benchmark filter, the function as callgrind_annotate names it
  local out
  out=$(mktemp)
  # Symbols bound at start-up, so that no first call of a shared library pays for it.
  # At least 0.05 s of (slowed) running: with less, a benchmark whose first
  # iteration happens to take long may stop after two, too few for the threshold
  # callgrind_annotate shows functions above.
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$out" "$bin/collet_bench" \
    --benchmark_filter="$1" --benchmark_min_time=0.05 >/dev/null 2>&1
  callgrind_annotate --threshold=100 --tree=caller "$out" 2>/dev/null | awk -v fn="$2" "$cost_per_call"
  rm -f "$out"
}
# Each function's block lists its callers (" < ", with their calls "(Nx)") before
# the function itself (" * "); the library's calls of itself are not counted.
cost_per_call='
  /^ *$/ { cost = 0; calls = 0; next }
  / < / && !/libstdc\+\+/ && match($0, /\(([0-9,]+)x\)/) {
    n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n)
    c = $1; gsub(",", "", c); cost += c; calls += n; next
  }
  / \* / && index($0, fn) && calls > 0 { printf "%.0f", cost / calls; exit }'

format_text=':numtext::format_to(std::span<char, 18446744073709551615ul>, std::basic_string_view'
format_parsed=':numtext::format_to(std::span<char, 18446744073709551615ul>, numtext::Conversion const&'
to_chars_real=':std::to_chars(char*, char*, double, std::chars_format, int)'
fmt_library=' fmt::v9::detail::vformat_to<char>(fmt::v9::detail::buffer<char>&'
echo
echo "== instructions per call (callgrind): ours from a format text and from a parsed conversion, the peers"
printf '%-8s %8s %8s %8s %8s %8s %8s %11s\n' "case" "ours" "parsed" "to_chars" "{fmt}" "d-conv" "snprintf" "to_chars/us"
peers() { # case, to_chars' function, double-conversion's function or ""
  local c=$1 ours parsed theirs fmt dconv=0 c_library
  ours=$(per_call "^format/$c\$" "$format_text")
  parsed=$(per_call "^conversion/$c\$" "$format_parsed")
  theirs=$(per_call "^to_chars/$c\$" "$2")
  fmt=$(per_call "^fmt/$c\$" "$fmt_library")
  [[ -z $3 ]] || dconv=$(per_call "^double_conversion/$c\$" "$3")
  c_library=$(per_call "^snprintf/$c\$" ':snprintf')
  # An integer's text alone from a run-time text is read at the call, with no call
  # of format_to to count: its figure, call site included, is in the next table.
  awk -v c="$c" -v o="$ours" -v p="$parsed" -v t="$theirs" -v f="$fmt" -v d="$dconv" -v s="$c_library" \
    'BEGIN { printf "%-8s %8s %8d %8d %8d %8s %8d %11s\n", c, o ? o : "(call)", p, t, f, d ? d : "", s,
             o ? sprintf("%.2fx", t / o) : "" }'
}
peers '%.4f' "$to_chars_real" 'DoubleToStringConverter::ToFixed('
peers '%.10lf' "$to_chars_real" 'DoubleToStringConverter::ToFixed('
peers '%e' "$to_chars_real" 'DoubleToStringConverter::ToExponential('
peers '%g' "$to_chars_real" 'DoubleToStringConverter::ToPrecision('
peers '%d' ':integer_to_chars<short>(' ''
peers '%ld' ':integer_to_chars<int>(' ''
peers '%u' ':integer_to_chars<unsigned short>(' ''
printf '%-8s %8d %8d %8s %8s %8s %8d\n' '%.70f' "$(per_call '^format/%.70f$' "$format_text")" \
  "$(per_call '^conversion/%.70f$' "$format_parsed")" "" "" "" "$(per_call '^snprintf/%.70f$' ':snprintf')"

typical=$(per_call '^format/typical$' "$format_text")
printf '%-28s %8d\n' "format/typical" "$typical"
for c in ndp/typical:':ndp ' ndp/worst:':ndp ' vpr_text/typical:'display_text(' \
  vpr_text/grouping_worst:'display_text(' vpr/typical:':vpr ' vpr/grouping_worst:':vpr ' \
  vpr/engineering_worst:':vpr ' vpr/integer:':vpr '; do
  n=$(per_call "^${c%%:*}\$" "${c#*:}")
  awk -v c="${c%%:*}" -v n="$n" -v f="$typical" 'BEGIN { printf "%-28s %8d %7.2f calls\n", c, n, n / f }'
done

# One call as a program writes it, the call site included (an out-of-line function
# holding the one call): ours with a literal format and from a format text known at
# run time, {fmt} with a compiled format, std::to_chars (integers).
echo
echo "== one call, the call site included, instructions per call (callgrind)"
printf '%-8s %8s %8s %8s %8s %11s %11s\n' "case" "literal" "text" "{fmt}" "to_chars" \
  "lit/{fmt}" "text/{fmt}"
for c in %d:literal_d:short %ld:literal_ld:int %u:literal_u:'unsigned short' \
  %.4f:literal_4f:double %.10lf:literal_10lf:double %e:literal_e:double %g:literal_g:double; do
  IFS=: read -r name literal type <<<"$c"
  lit=$(per_call "^call/literal/$name\$" ":$literal(")
  text=$(per_call "^call/text/$name\$" ":from_text<$type>(")
  fmt=0 chars=0
  if [[ $type != double ]]; then
    fmt=$(per_call "^call/fmt_compiled/$name\$" ":fmt_compiled<$type>(")
    chars=$(per_call "^to_chars/$name\$" ":integer_to_chars<$type>(")
  fi
  awk -v c="$name" -v l="$lit" -v t="$text" -v f="$fmt" -v s="$chars" 'BEGIN {
    if (f > 0) printf "%-8s %8d %8d %8d %8d %10.2fx %10.2fx\n", c, l, t, f, s, l / f, t / f
    else printf "%-8s %8d %8d\n", c, l, t }'
done

# One reply read as a question reads it (the question's unit "in", or none), against
# strtod and fast_float on the same text; they read only "3" of "3/16" and "4.76" of
# "4.76 mm", so for those two they are a floor, not the same work.
echo
# "ours" is one call given the question's unit as its text (read_value), "as asked"
# one as the kit reads a question's replies, the unit classified once beforehand.
echo "== one reply, instructions per call (callgrind): ours into a double and a float, as asked, strtod, fast_float"
printf '%-16s %8s %8s %8s %8s %10s %12s\n' "reply" "ours" "float" "as asked" "strtod" "fast_float" \
  "strtod/ours"
read_classified=':numtext::read_reply(std::basic_string_view<char, std::char_traits<char> >, numtext::ScanTarget, numtext::ClassifiedContext const&)'
for c in decimal:0.1875 decimal_no_unit:'0.1875, no unit' fraction:3/16 mixed:'1 1/2' unit:'4.76 mm'; do
  name=${c%%:*}
  ours=$(per_call "^reply/ours/$name\$" ':numtext::read_value(')
  float=$(per_call "^reply/float/$name\$" ':numtext::read_value(')
  asked=$(per_call "^reply/asked/$name\$" "$read_classified")
  [[ $name == decimal ]] && decimal=$ours decimal_asked=$asked
  strtod=$(per_call "^reply/strtod/$name\$" ':strtod')
  fast=$(per_call "^reply/fast_float/$name\$" 'fast_float_read(')
  awk -v c="${c#*:}" -v o="$ours" -v f="$float" -v a="$asked" -v s="$strtod" -v t="$fast" \
    'BEGIN { printf "%-16s %8d %8d %8d %8d %10d %11.2fx\n", c, o, f, a, s, t, s / o }'
done
awk -v u="$ours" -v d="$decimal" -v a="$asked" -v e="$decimal_asked" 'BEGIN {
  printf "a reply with a unit over a plain one: %.2fx per call, %.2fx as asked\n", u / d, a / e }'
# Replies the direct way leaves to the full reading, per call.
printf '%-16s %8s\n' "declined reply" "ours"
for c in exponent:12.5e3 comma:1,5 spaced_fraction:'3 / 16' other_word:'5 furlongs'; do
  printf '%-16s %8d\n' "${c#*:}" "$(per_call "^reply/ours/${c%%:*}\$" ':numtext::read_value(')"
done

answers=$'6\n0.1875\n0.045\n'
# With an empty environment, so that both programs start alike.
instructions() {
  printf '%s' "$answers" |
    env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : //p'
}
baseline=$(instructions "$bin/baseline_dialog")
static_baseline=$(instructions "$bin/baseline_dialog_static")

echo
echo "== instructions of one whole run, answers piped in (callgrind)"
printf '%-44s %12s %8s\n' "program" "instructions" "ratio"
row() { awk -v n="$1" -v v="$2" -v b="$baseline" 'BEGIN { printf "%-44s %12d %7.2fx\n", n, v, v / b }'; }
row "baseline_dialog (C stdio, libc shared)" "$baseline"
row "baseline_dialog linked -static" "$static_baseline"
collet_run=$(instructions build/bench/calc/collet)
row "collet (as the build links it)" "$collet_run"
awk -v c="$collet_run" -v b="$static_baseline" \
  'BEGIN { printf "collet against the C program linked the same way (-static): %.2fx\n", c / b }'
# One question: a call of vin_least (what the calculator asks with), its prompt
# written and its reply read, over the three of the run.
out=$(mktemp)
printf '%s' "$answers" |
  env -i valgrind --tool=callgrind --callgrind-out-file="$out" build/bench/calc/collet >/dev/null 2>&1
echo "one question of that run (vin_least, callees included): $(callgrind_annotate --threshold=100 --tree=caller \
  "$out" 2>/dev/null | awk -v fn=':vin_least ' "$cost_per_call") instructions per call"
rm -f "$out"
echo "start-up and exit alone:"
row "  empty main, C, libc shared" "$(instructions "$bin/empty_main_c")"
row "  empty main, C, -static" "$(instructions "$bin/empty_main_c_static")"
row "  empty main, C++ runtime shared" "$(instructions "$bin/empty_main_cxx_dynamic")"
row "  empty main, -static-libstdc++ -static-libgcc" "$(instructions "$bin/empty_main_cxx_static")"

# The write system calls of one piped run: the heading, three prompts, the result.
echo
echo "== write system calls of one run, answers and output on pipes (strace)"
strace_log=$(mktemp)
printf '%s' "$answers" | strace -o "$strace_log" -e trace=write,writev -e signal=none \
  build/bench/calc/collet | cat >/dev/null
echo "collet: $(grep -cE '^writev?\(1,' "$strace_log") writes"
printf '%s' "$answers" | strace -o "$strace_log" -e trace=write,writev -e signal=none \
  "$bin/baseline_dialog_static" | cat >/dev/null
echo "baseline_dialog_static: $(grep -cE '^writev?\(1,' "$strace_log") writes"
rm -f "$strace_log"

# The longest chart collet writes, 10,000 rows, as a whole process into /dev/null and
# through a pipe, against the C program that prints the same chart with printf
# (bench/baseline_chart.c), and the write system calls each makes.
flats=1/64:10000/64:1/64
collet=build/bench/calc/collet
echo
echo "== a 10,000-row bore chart, whole process, against printf"
hyperfine --warmup 3 --style basic --export-csv build/bench/chart.csv \
  "$collet --chart --flats $flats >/dev/null" \
  "$bin/baseline_chart 10000 >/dev/null" \
  "$collet --chart --flats $flats | cat >/dev/null" \
  "$bin/baseline_chart 10000 | cat >/dev/null" \
  "$collet --chart --csv --flats $flats >/dev/null" \
  "$bin/baseline_chart --csv 10000 >/dev/null" \
  "$collet --chart --csv --flats $flats | cat >/dev/null" \
  "$bin/baseline_chart --csv 10000 | cat >/dev/null"
# printf's time over ours, for each pair of lines: above 1 means ours is faster.
awk -F, 'NR > 1 { mean[NR - 1] = $2; name[NR - 1] = $1 }
  END { for (i = 1; i < NR; i += 2) printf "%-60s %6.2fx\n", name[i], mean[i + 1] / mean[i] }' \
  build/bench/chart.csv
strace_log=$(mktemp)
strace -o "$strace_log" -e trace=write,writev -e signal=none \
  $collet --chart --flats $flats >/dev/null
echo "collet --chart: $(grep -cE '^writev?\(1,' "$strace_log") writes"
strace -o "$strace_log" -e trace=write,writev -e signal=none "$bin/baseline_chart" 10000 >/dev/null
echo "baseline_chart: $(grep -cE '^writev?\(1,' "$strace_log") writes"
rm -f "$strace_log"

# A job list of a million lines, in the shapes a shop writes them (commas, semicolons
# with decimal commas, blanks, fractions, units, shapes by name, a bad line now and
# then), read as a whole process into CSV and into a workbook; against a list of
# 10,000 lines, whose peak memory must be the same: the lines are read one at a time.
echo
echo "== a job list of a million lines, whole process"
job_dir=$(mktemp -d)
make_jobs() {  # LINES FILE
  awk -v n="$1" 'BEGIN {
    split("6,3/16,0.045|8;4,76 mm;0,045|hex 1/2 0.03|4,1,0|oct,\"1 1/8\",100 thou|6,3/16 hex,0.045|6,1/16,0.045|3;12,5 mm;1 mm", shape, "|")
    for (i = 0; i < n; i++) print shape[i % 8 + 1]
  }' >"$2"
}
make_jobs 1000000 "$job_dir/million.txt"
make_jobs 10000 "$job_dir/ten-thousand.txt"
for list in ten-thousand million; do
  for out in csv xlsx; do
    args=(--jobs "$job_dir/$list.txt")
    [[ $out == xlsx ]] && args+=(--xlsx "$job_dir/$list.xlsx")
    # %e elapsed seconds, %M peak resident set in KiB; status 3 for the bad lines.
    /usr/bin/time -f "$list lines to $out: %e s, peak memory %M KiB" \
      "$collet" "${args[@]}" >/dev/null 2>"$job_dir/err" || true
    tail -n 1 "$job_dir/err"
  done
done
rm -rf "$job_dir"
