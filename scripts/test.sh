#!/usr/bin/env bash
# Builds and runs every test: the suite under g++ and under clang++, warnings as
# errors in both.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

for preset in ci-gcc ci-clang; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
