#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of the fuzz preset for a bounded time, each on a fresh copy
# of its committed seed corpus, and fails on the first crash, sanitizer report, hang,
# excessive memory use or differing text.
#
#   FUZZ_SECONDS   time per target (default 60)
#   FUZZ_TARGETS   space-separated subset of targets (default: all)
#
# Expects the fuzz preset to be built (scripts/test.sh does that). Inputs that made a
# target fail are kept in build/fuzz-artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
bin_dir=build/fuzz/fuzz
work_dir=build/fuzz-corpus
artifact_dir=build/fuzz-artifacts

targets=${FUZZ_TARGETS:-$(ls fuzz/corpus)}
failed=()
for target in $targets; do
  binary="$bin_dir/fuzz_$target"
  if [[ ! -x "$binary" ]]; then
    echo "fuzz.sh: $binary is not built (cmake --build --preset fuzz)" >&2
    exit 2
  fi
  rm -rf "${work_dir:?}/$target" "${artifact_dir:?}/$target"
  mkdir -p "$work_dir/$target" "$artifact_dir/$target"
  cp -r "fuzz/corpus/$target/." "$work_dir/$target/"

  echo "== fuzz_$target for ${seconds} s"
  # -timeout: one input running longer than this is a hang. -rss_limit_mb: the
  # code under test allocates nothing, so a growing process is a fault too.
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifact_dir/$target/" \
    "$work_dir/$target" >"$artifact_dir/$target/log" 2>&1; then
    failed+=("$target")
    echo "fuzz_$target FAILED; log and input in $artifact_dir/$target/" >&2
    # The report is at the end of the log: the sanitizer's or libFuzzer's own.
    tail -n 60 "$artifact_dir/$target/log" >&2
    continue
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$artifact_dir/$target/log" || true
done

total=$(wc -w <<<"$targets")
if ((${#failed[@]})); then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  echo "fuzz: $((total - ${#failed[@]})) passed, ${#failed[@]} failed"
  exit 1
fi
echo "fuzz.sh: every target ran ${seconds} s clean"
echo "fuzz: $total passed, 0 failed"
