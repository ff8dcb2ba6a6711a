#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds collet as distributions and other projects build it, each build running the
# whole suite, and checks what they get:
#   hardened        g++ with the distribution's hardening flags, as a plain build for
#                   the prefix /usr: a position-independent, immediately bound,
#                   stack-protected program, and the .deb that CPack makes of it, which
#                   lintian passes and whose collet runs from a scratch root
#   sanitize-flags  clang++ with sanitizers given in CMAKE_CXX_FLAGS, on the release
#                   preset that otherwise links the program fully static
#   shared          g++ with BUILD_SHARED_LIBS=ON: a versioned kit showing its API alone,
#                   compiled once, which the installed program links from beside it
#   libcxx          clang++ with libc++ (GoogleTest built from source for it)
#   subproject      the kit built inside a shop project with add_subdirectory, with
#                   -Wconversion -Wsign-conversion -Werror, the kit's header reaching
#                   it alone, as a system header
# The hardened (static kit) and shared builds are installed into a prefix of their
# own under build/pkg, where the shop project in tests/consumer finds the kit with
# find_package, a project in C alone (tests/consumer/c-only) too, and a C program
# with pkg-config; each asks its piped questions and must write the expected dialog.
# A program of the shop project has functions named cf, ndp and vin, and its shared
# library, built with hidden visibility, must export none of the kit's names. The
# shared kit's users configure with no line editor's pkg-config files in sight.
# Build directories are kept, so a second run only builds what changed. With 8 cores
# or more the builds run side by side.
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

# A program with functions named cf, ndp and vin of its own that displays with the kit.
expect_own_names() {  # PROGRAM [ENV...]
  local program=$1
  shift
  env "$@" "$program" | diff - tests/consumer/own_names_expected.txt
  echo "$program: the kit's names beside the program's own"
}

# The kit installed into PREFIX: the shop project with find_package, the project in C
# alone, then ask.c compiled as plain C99 with what pkg-config gives.
check_installed() {  # NAME PREFIX
  local name=$1 prefix=$2 consumer=$top/consumer-$1 file
  for file in bin/collet share/man/man1/collet.1 include/collet/dialog/dialog.h \
    share/doc/collet/LICENSE; do
    [[ -e $prefix/$file ]] || { echo "$prefix has no $file"; return 1; }
  done
  for file in cmake/collet/collet-config.cmake cmake/collet/collet-config-version.cmake \
    pkgconfig/collet-dialog.pc; do
    [[ -n $(find "$prefix" -path "*/$file") ]] || { echo "$prefix has no lib*/$file"; return 1; }
  done
  # A shared kit holds its layers: it installs and exports neither of them.
  local layers targets
  layers=$(find "$prefix" -name 'libcollet_numtext*' -o -name 'libcollet_terminal*')
  targets=$(cat "$(find "$prefix" -name collet-targets.cmake)")
  if [[ $name == shared ]]; then
    [[ -z $layers ]] || { echo "the shared install ships $layers"; return 1; }
    ! grep -Eq 'collet::(numtext|terminal)' <<<"$targets" ||
      { echo "the shared install exports its layers"; return 1; }
  else
    [[ -n $layers ]] || { echo "the static install has no layers"; return 1; }
  fi

  # A shared kit's users need nothing of the line editor's development files: they
  # configure with pkg-config finding none.
  local pkg_config_env=()
  [[ $name == shared ]] && pkg_config_env=(PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR=/nonexistent)
  rm -rf "$consumer" "$consumer-c"
  env "${pkg_config_env[@]}" cmake -S tests/consumer -B "$consumer" -G Ninja \
    -DCMAKE_PREFIX_PATH="$source/$prefix" >/dev/null
  cmake --build "$consumer" -j "$build_jobs"
  expect_dialog "$consumer/console"
  expect_dialog "$consumer/dialog"
  expect_own_names "$consumer/own_names"
  local exported
  exported=$(nm -D --defined-only "$consumer/libshop.so" | awk '$3 ~ /^(cf|dialog_output_lost|ndp|vin|vin_least|vin_names|vin_reply|vpr)$/ { print $3 }')
  [[ -z $exported ]] || { echo "libshop.so exports the kit's $exported"; return 1; }
  echo "$consumer/libshop.so: exports none of the kit's names"

  env "${pkg_config_env[@]}" cmake -S tests/consumer/c-only -B "$consumer-c" -G Ninja \
    -DCMAKE_PREFIX_PATH="$source/$prefix" >/dev/null
  cmake --build "$consumer-c" -j "$build_jobs"
  expect_dialog "$consumer-c/dialog"

  local pc_dir libdir cflags flags
  pc_dir=$(dirname "$(find "$prefix" -name collet-dialog.pc)")
  cflags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags collet-dialog)
  flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs --static collet-dialog)
  libdir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir collet-dialog)
  # The header's directory alone (and for a shared kit the API's definition): no
  # flag of the line editor's reaches the program's own code.
  local expected_cflags="-I$source/$prefix/include/collet"
  [[ $name == shared ]] && expected_cflags+=" -DCOLLET_DIALOG_SHARED"
  local words
  read -ra words <<<"$cflags"
  [[ ${words[*]} == "$expected_cflags" ]] ||
    { echo "pkg-config --cflags: $cflags, not $expected_cflags"; return 1; }
  echo "pkg-config: $flags"
  # A program that asks for a later X/Open level than the line editor's own.
  # shellcheck disable=SC2086 # the flags are words
  cc -std=c99 -D_XOPEN_SOURCE=700 -Wall -Wextra -Wpedantic -Werror tests/consumer/ask.c $flags \
    -o "$consumer/ask_c"
  expect_dialog "$consumer/ask_c" LD_LIBRARY_PATH="$libdir"
}

# The .deb of a build for the prefix /usr: lintian passes it without an error or a
# warning, and its files, unpacked into a scratch root, name no path of the build and
# hold a collet that works out a bore and a pkg-config file whose library directory
# pkg-config knows for the system's.
check_deb() {  # DIR
  local dir=$1 deb root=$1/deb-root
  rm -f "$dir"/collet_*.deb
  (cd "$dir" && cpack -G DEB >/dev/null)
  deb=$(echo "$dir"/collet_*.deb)
  local tags status=0
  tags=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
  ((status == 0)) || { printf '%s\n' "$tags"; echo "lintian fails $deb"; return 1; }
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root"
  local build_paths
  build_paths=$(grep -rl "$source" "$root" || true)
  [[ -z $build_paths ]] || { echo "the package's files name the build's path: $build_paths"; return 1; }
  [[ $("$root/usr/bin/collet" 8 3/16 0.045) == "Required collet bore diameter = 0.1897 in" ]] ||
    { echo "$root/usr/bin/collet does not work out the bore"; return 1; }
  local pc libs
  pc=$(find "$root" -name collet-dialog.pc)
  libs=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --libs collet-dialog)
  [[ $libs != *-L* ]] || { echo "$pc: pkg-config --libs gives a -L: $libs"; return 1; }
  echo "$deb: lintian passes it, its collet works out a bore, pkg-config: $libs"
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
    configure "$dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr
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
  check_deb "$dir"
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
  local expected_api="cf dialog_output_lost ndp vin vin_least vin_names vin_reply vpr "
  [[ $api == "$expected_api" ]] || { echo "$library shows $api, not its API $expected_api"; return 1; }
  echo "$library: SONAME libcollet_dialog.so.1, shows $api"
  # The kit is compiled once: the tests' static copy is made of the same objects.
  local compiled
  compiled=$(ninja -C "$dir" -t targets all | grep -c '/vin\.cpp\.o:')
  ((compiled == 1)) || { echo "$dir compiles the kit's vin.cpp $compiled times"; return 1; }

  local prefix=$top/prefix-shared
  install_into "$dir" "$prefix"
  check_installed shared "$prefix"
  installed_program_links_the_kit "$prefix"
  shared_deb
}

# The .deb of a shared build for the prefix /usr, with neither tests nor anything else
# that reaches into the kit: the kit is compiled once, and the packaged program links
# the packaged kit, with no run path (the system's library directory is searched
# anyway). lintian is not asked: a shared kit packaged by policy is a package of its
# own, which this one-package layout is not.
shared_deb() {
  local dir=$top/shared-deb root=$top/shared-deb/deb-root deb
  CC=gcc CXX=g++ configure "$dir" -DBUILD_SHARED_LIBS=ON -DCOLLET_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr
  cmake --build "$dir" -j "$build_jobs"
  local compiled
  compiled=$(ninja -C "$dir" -t targets all | grep -c '/vin\.cpp\.o:')
  ((compiled == 1)) || { echo "$dir compiles the kit's vin.cpp $compiled times"; return 1; }
  rm -f "$dir"/collet_*.deb
  (cd "$dir" && cpack -G DEB >/dev/null)
  deb=$(echo "$dir"/collet_*.deb)
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root"
  local program=$root/usr/bin/collet dynamic libdir
  dynamic=$(readelf -d "$program")
  grep -q 'NEEDED.*\[libcollet_dialog\.so\.1\]' <<<"$dynamic" ||
    { echo "$program does not link the kit"; return 1; }
  ! grep -Eq 'RUNPATH|RPATH' <<<"$dynamic" || { echo "$program has a run path"; return 1; }
  libdir=$(dirname "$(find "$root" -name libcollet_dialog.so.1)")
  [[ $(LD_LIBRARY_PATH=$libdir "$program" 8 3/16 0.045) == \
    "Required collet bore diameter = 0.1897 in" ]] ||
    { echo "$program does not work out the bore with the packaged kit"; return 1; }
  echo "$deb: its collet links its libcollet_dialog.so.1, with no run path, and works"
}

# The program installed beside a shared kit links that kit, found from where the
# program stands (its run path), with no copy of the kit inside it, and works.
installed_program_links_the_kit() {  # PREFIX
  local program=$1/bin/collet resolved kit undefined
  resolved=$(ldd "$program" | awk '$1 == "libcollet_dialog.so.1" { print $3 }')
  kit=$(realpath "$(find "$1" -name libcollet_dialog.so.1)")
  [[ -n $resolved && $(realpath "$resolved") == "$kit" ]] ||
    { ldd "$program"; echo "$program does not link $kit"; return 1; }
  grep -q 'RUNPATH.*\[\$ORIGIN/' <<<"$(readelf -d "$program")" ||
    { echo "$program has no run path from where it stands"; return 1; }
  undefined=$(nm -D --undefined-only "$program" | awk '{ print $2 }')
  grep -qx vin_least <<<"$undefined" || { echo "$program holds a copy of the kit"; return 1; }
  [[ $("$program" 8 3/16 0.045) == "Required collet bore diameter = 0.1897 in" ]] ||
    { echo "$program does not work out the bore"; return 1; }
  printf '6\n0.1875\n0.045\n' | "$program" >/dev/null || { echo "$program's dialog fails"; return 1; }
  echo "$program: links $kit by its run path, and works"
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
  local strict="-Wconversion -Wsign-conversion -Werror"
  cmake -S tests/consumer -B "$dir" -G Ninja -DCOLLET_SOURCE_DIR="$source" \
    -DCMAKE_CXX_FLAGS="$strict" -DCMAKE_C_FLAGS="$strict" >/dev/null
  cmake --build "$dir" -j "$build_jobs"
  echo "$dir: the kit builds with $strict"
  # What the shop's own C program is compiled with: the kit's header directory alone,
  # as a system one, and nothing of collet's source tree.
  local command
  command=$(ninja -C "$dir" -t commands dialog | grep -F ask.c)
  [[ $command == *"-isystem $source/$dir/collet/dialog/include "* && $command != *"-I$source "* ]] ||
    { echo "the shop's C program is compiled with: $command"; return 1; }
  echo "$dir: the kit's header alone reaches the shop's program, as a system header"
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
      grep -E 'tests passed|: (PIE|SONAME|the expected|the kit|exports none|lintian|links|its collet)|^pkg-config:' \
        "$top/$check.log" || true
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
