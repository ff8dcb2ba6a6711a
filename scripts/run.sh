#!/usr/bin/env bash
# Builds the calculator and runs it on this terminal (or on whatever is piped in).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
need_build_tools
# Without the tests: running the calculator needs no test library on the machine.
cmake --preset release -DCOLLET_TESTS=OFF >/dev/null
cmake --build --preset release --target collet -j "$(nproc)" >/dev/null
exec ./build/release/calc/collet
