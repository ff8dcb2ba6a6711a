#!/usr/bin/env bash
# Builds the calculator and runs it on this terminal (or on whatever is piped in).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target collet -j "$(nproc)" >/dev/null
exec ./build/release/calc/collet
