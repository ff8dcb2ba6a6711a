#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the calculator and runs it with the arguments given (none: the dialog, on this
# terminal or on whatever is piped in).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
need_build_tools
# Its own build directory, without the tests: running the calculator needs no test
# library on the machine.
configure_preset run
cmake --build --preset run --target collet >/dev/null
exec ./build/run/calc/collet "$@"
