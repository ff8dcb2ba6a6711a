#!/usr/bin/env bash
# Builds collet as distributions and other projects build it, each build running the
# whole suite, and checks what they get:
#   hardened        g++ with the distribution's hardening flags, as a plain build:
#                   a position-independent, immediately bound, stack-protected program
#   sanitize-flags  clang++ with sanitizers given in CMAKE_CXX_FLAGS, on the release
#                   preset that otherwise links the program fully static
#   shared          g++ with BUILD_SHARED_LIBS=ON: a versioned kit showing its API alone
#   libcxx          clang++ with libc++ (GoogleTest built from source for it)
#   subproject      the kit built inside a shop project with add_subdirectory
# The hardened (static kit) and shared builds are installed into a prefix of their
# own under build/pkg, where the shop project in tests/consumer finds the kit with
# find_package and a C program with pkg-config; each asks its piped questions and
# must write the expected dialog. Build directories are kept, so a second run only
# builds what changed. With 8 cores or more the builds run side by side.
#
#   JOBS   parallel jobs in all (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
need_build_tools
need_test_tools
source=$PWD
jobs=${JOBS:-$(nproc)}
top=build/pkg
mkdir -p "$top"

configure() {  # DIR ARGS...: a plain build as a packager configures it
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCOLLET_WERROR=ON "$@" >/dev/null
}
build_and_test() {  # DIR
  cmake --build "$1" -j "$build_jobs"
  if ! ctest --test-dir "$1" -j "$build_jobs" --output-on-failure --no-tests=error \
    >"$1/ctest.log" 2>&1; then
    tail -n 60 "$1/ctest.log"
    return 1
  fi
  grep -E "tests passed" "$1/ctest.log"
}

# The dialog the shop programs hold, answers piped in, against the expected text.
expect_dialog() {  # PROGRAM [ENV...]
  local program=$1
  shift
  env "$@" "$program" <tests/consumer/answers.txt | diff - tests/consumer/expected.txt
  echo "$program: the expected dialog"
}

# The kit installed into PREFIX: the shop project with find_package, then ask.c
# compiled as plain C99 with what pkg-config gives.
check_installed() {  # NAME PREFIX
  local name=$1 prefix=$2 consumer=$top/consumer-$1 file
  for file in bin/collet share/man/man1/collet.1 include/collet/dialog/dialog.h; do
    [[ -e $prefix/$file ]] || { echo "$prefix has no $file"; return 1; }
  done
  for file in cmake/collet/collet-config.cmake cmake/collet/collet-config-version.cmake \
    pkgconfig/collet-dialog.pc; do
    [[ -n $(find "$prefix" -path "*/$file") ]] || { echo "$prefix has no lib*/$file"; return 1; }
  done
  rm -rf "$consumer"
  cmake -S tests/consumer -B "$consumer" -G Ninja -DCMAKE_PREFIX_PATH="$source/$prefix" >/dev/null
  cmake --build "$consumer" -j "$build_jobs"
  expect_dialog "$consumer/console"
  expect_dialog "$consumer/dialog"

  local pc_dir libdir flags
  pc_dir=$(dirname "$(find "$prefix" -name collet-dialog.pc)")
  flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs --static collet-dialog)
  libdir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir collet-dialog)
  echo "pkg-config: $flags"
  # shellcheck disable=SC2086 # the flags are words
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror tests/consumer/ask.c $flags -o "$consumer/ask_c"
  expect_dialog "$consumer/ask_c" LD_LIBRARY_PATH="$libdir"
}

install_into() {  # DIR PREFIX
  rm -rf "$2"
  cmake --install "$1" --prefix "$2" >/dev/null
}

hardened() {
  local dir=$top/hardened
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" CC=gcc CXX=g++ \
    configure "$dir" -DCMAKE_BUILD_TYPE=None
  build_and_test "$dir"

  # What readelf shows is read whole first: grep -q ending a pipe early would fail it.
  local program=$dir/calc/collet header dynamic segments symbols
  header=$(readelf -h "$program")
  dynamic=$(readelf -d "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q 'Type: *DYN' <<<"$header" || { echo "$program is not position independent"; return 1; }
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || { echo "$program is not a PIE"; return 1; }
  grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" ||
    { echo "$program is not bound immediately"; return 1; }
  grep -q GNU_RELRO <<<"$segments" || { echo "$program has no RELRO segment"; return 1; }
  grep -q __stack_chk_fail <<<"$symbols" || { echo "$program has no stack protector"; return 1; }
  echo "$program: PIE, BIND_NOW, RELRO, stack protector"

  install_into "$dir" "$top/prefix-static"
  check_installed static "$top/prefix-static"
}

sanitize_flags() {
  local dir=$top/sanitize-flags
  cmake --preset release -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCOLLET_WERROR=ON >/dev/null
  build_and_test "$dir"
}

shared() {
  local dir=$top/shared
  CC=gcc CXX=g++ configure "$dir" -DBUILD_SHARED_LIBS=ON
  build_and_test "$dir"

  local library=$dir/dialog/libcollet_dialog.so api
  grep -q 'SONAME.*\[libcollet_dialog\.so\.1\]' <<<"$(readelf -d "$library")" ||
    { echo "$library has no SONAME libcollet_dialog.so.1"; return 1; }
  api=$(nm -D --defined-only "$library" | awk '{ print $3 }' | sort | tr '\n' ' ')
  [[ $api == "cf ndp vin vpr " ]] || { echo "$library shows more than its API: $api"; return 1; }
  echo "$library: SONAME libcollet_dialog.so.1, shows $api"

  install_into "$dir" "$top/prefix-shared"
  check_installed shared "$top/prefix-shared"
}

libcxx() {
  local dir=$top/libcxx
  CC=clang CXX=clang++ configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-stdlib=libc++
  build_and_test "$dir"
}

subproject() {
  local dir=$top/consumer-subproject
  rm -rf "$dir"
  cmake -S tests/consumer -B "$dir" -G Ninja -DCOLLET_SOURCE_DIR="$source" >/dev/null
  cmake --build "$dir" -j "$build_jobs"
  # The kit alone: neither the program nor the tests are built along.
  if [[ -e $dir/collet/calc || -e $dir/collet/tests ]]; then
    echo "the subproject build holds more than the kit"
    return 1
  fi
  expect_dialog "$dir/console"
  expect_dialog "$dir/dialog"
  # The terminal layer called from the consumer's own C++: a lost input is told.
  local status=0
  "$dir/input_check" </ >/dev/null || status=$?
  ((status == 3)) || { echo "input_check with a directory as input: status $status"; return 1; }
  "$dir/input_check" </dev/null >/dev/null || { echo "input_check at the end of input failed"; return 1; }
  echo "$dir/input_check: the expected status of a lost input"
}

# Each check runs in a subshell of its own that stops at its first failing command.
checks=(hardened sanitize_flags shared libcxx subproject)
failed=()
if ((jobs >= 8)); then
  build_jobs=$(((jobs + ${#checks[@]} - 1) / ${#checks[@]}))
  pids=()
  for check in "${checks[@]}"; do
    ("$check") >"$top/$check.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!checks[@]}"; do
    check=${checks[$i]}
    if wait "${pids[$i]}"; then
      echo "== $check: passed"
      grep -E 'tests passed|: (PIE|SONAME|the expected)|^pkg-config:' "$top/$check.log" || true
    else
      failed+=("$check")
      echo "== $check: FAILED; the end of $top/$check.log:"
      tail -n 60 "$top/$check.log"
    fi
  done
else
  build_jobs=$jobs
  for check in "${checks[@]}"; do
    echo "== $check"
    ("$check") &
    wait $! || failed+=("$check")
  done
fi

if ((${#failed[@]})); then
  echo "package-check.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "package-check.sh: every build passed"
