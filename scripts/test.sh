#!/usr/bin/env bash
# Builds and runs every test: first a check that the sources are formatted by the
# repository's .clang-format, then the suite under g++, under clang++ and under
# clang++ with the address and undefined-behaviour sanitizers (warnings are errors in
# all three), then the builds that distributions and other projects make of it
# (scripts/package-check.sh), then every fuzz target for a bounded time (FUZZ_SECONDS
# each, default 60; FUZZ_SECONDS=0 skips fuzzing). Fails when anything fails.
#
#   JOBS   parallel jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

source scripts/packages.sh
need_build_tools
need_command clang++ clang
need_command clang-format clang-format
need_command groff groff-base  # renders the manual page in its test
need_command python3 python3
need_command strace strace
need_command valgrind valgrind  # memcheck over the program's piped runs
need_command pkg-config pkg-config
need_command dpkg-buildflags dpkg-dev  # the distribution's hardening flags
if ! echo '#include <string>' | clang++ -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null; then
  install_package libc++-14-dev libc++abi-14-dev
fi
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

# The sources: git's list in a clone, every file but the build's in a tree without
# .git (a release tarball).
sources() {
  if [[ "$(git rev-parse --show-toplevel 2>/dev/null)" -ef . ]]; then
    git ls-files -z '*.cpp' '*.h' '*.c'
  else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0
  fi
}

echo "== clang-format"
sources | xargs -0 clang-format --dry-run -Werror

for preset in ci-gcc ci-clang ci-asan; do
  echo "== $preset"
  configure_preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== builds as packagers and other projects make them"
JOBS=$jobs bash scripts/package-check.sh

if [[ ${FUZZ_SECONDS:-60} != 0 ]]; then
  echo "== fuzz"
  configure_preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  # The targets over their seed corpora once, then each for its bounded time.
  ctest --preset fuzz -j "$jobs"
  bash scripts/fuzz.sh
fi
