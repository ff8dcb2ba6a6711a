#!/usr/bin/env bash
# Builds and runs every test: first a check that the sources are formatted by the
# repository's .clang-format, then the suite under g++, under clang++ and under
# clang++ with the address and undefined-behaviour sanitizers (warnings are errors in
# all three), then every fuzz target for a bounded time (FUZZ_SECONDS each, default
# 60; FUZZ_SECONDS=0 skips fuzzing). Fails when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

source scripts/packages.sh
need_build_tools
need_command clang++ clang
need_command clang-format clang-format
need_command groff groff-base  # renders the manual page in its test
need_command python3 python3
need_command strace strace
if [[ ! -e /usr/src/googletest/CMakeLists.txt && ! -e /usr/include/gtest/gtest.h ]]; then
  install_package libgtest-dev
fi
# libFuzzer and the sanitizer runtimes: try to link the smallest fuzz target.
fuzzer_probe=$(mktemp -d)
trap 'rm -rf "$fuzzer_probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$fuzzer_probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$fuzzer_probe/probe.cpp" \
  -o "$fuzzer_probe/probe" 2>/dev/null; then
  install_package libclang-rt-14-dev
fi

echo "== clang-format"
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror

for preset in ci-gcc ci-clang ci-asan; do
  echo "== $preset"
  configure_preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

if [[ ${FUZZ_SECONDS:-60} != 0 ]]; then
  echo "== fuzz"
  configure_preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  # The targets over their seed corpora once, then each for its bounded time.
  ctest --preset fuzz -j "$jobs"
  bash scripts/fuzz.sh
fi
