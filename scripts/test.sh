#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test: first a check that the sources are formatted by the
# repository's .clang-format, then the suite under g++, under clang++ and under
# clang++ with the address and undefined-behaviour sanitizers (warnings are errors in
# all three), then the builds that distributions and other projects make of it
# (scripts/package-check.sh), then every fuzz target for a bounded time (FUZZ_SECONDS
# each, default 60; FUZZ_SECONDS=0 skips fuzzing). Fails when anything fails.
#
#
#   bash scripts/test.sh                 every stage, in this order
#   bash scripts/test.sh ci-asan fuzz    only the stages named: sources (the format and
#                                        licence checks), ci-gcc, ci-clang, ci-asan,
#                                        packages, fuzz
#
#   JOBS   parallel jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

all_stages=(sources ci-gcc ci-clang ci-asan packages fuzz)
stages=("$@")
((${#stages[@]})) || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $stage "* ]] ||
    { echo "test.sh: no stage '$stage'; the stages: ${all_stages[*]}" >&2; exit 64; }
done
wanted() { [[ " ${stages[*]} " == *" $1 "* ]]; }

source scripts/packages.sh
need_build_tools
need_test_tools

# The sources: git's list in a clone, every file but the build's in a tree without
# .git (a release tarball).
sources() {
  if [[ "$(git rev-parse --show-toplevel 2>/dev/null)" -ef . ]]; then
    git ls-files -z '*.cpp' '*.h' '*.c'
  else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0
  fi
}

if wanted sources; then
  echo "== clang-format"
  sources | xargs -0 clang-format --dry-run -Werror

  echo "== licence lines"
  unlicensed=$(sources | xargs -0 grep -L -e 'SPDX-License-Identifier: MIT' -- || true)
  [[ -z $unlicensed ]] || { echo "no SPDX-License-Identifier line in: $unlicensed" >&2; exit 1; }
fi

for preset in ci-gcc ci-clang ci-asan; do
  wanted "$preset" || continue
  echo "== $preset"
  configure_preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

if wanted packages; then
  echo "== builds as packagers and other projects make them"
  JOBS=$jobs bash scripts/package-check.sh
fi

if wanted fuzz && [[ ${FUZZ_SECONDS:-60} != 0 ]]; then
  echo "== fuzz"
  configure_preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  # The targets over their seed corpora once, then each for its bounded time.
  ctest --preset fuzz -j "$jobs"
  bash scripts/fuzz.sh
fi
