#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds collet as distributions and other projects build it, each build running the
# whole suite, and checks what they get:
#   hardened        g++ with the distribution's hardening flags, as a plain build for
#                   the prefix /usr: a position-independent, immediately bound,
#                   stack-protected program
#   sanitize-flags  clang++ with sanitizers given in CMAKE_CXX_FLAGS, on the release
#                   preset that otherwise links the program fully static
#   shared          g++ with BUILD_SHARED_LIBS=ON: a versioned kit showing its API alone,
#                   compiled once, which the installed program links from beside it
#   libcxx          clang++ with libc++ (GoogleTest built from source for it)
#   subproject      the kit built inside a shop project with add_subdirectory, with
#                   -Wconversion -Wsign-conversion -Werror, the kit's header reaching
#                   it alone, as a system header
#   packages        the three Debian packages of `cmake --workflow --preset package`,
#                   twice, byte for byte the same; lintian passes each; the kit's ABI
#                   is the stored one and its symbols file is whole; installed (on the
#                   machine when run as root, else into a scratch root), they serve
#                   CMake, C-only, Makefile and Meson projects, then remove cleanly
# The hardened (static kit) and shared builds are installed into a prefix of their
# own under build/pkg, where the shop project in tests/consumer finds the kit with
# find_package, a project in C alone (tests/consumer/c-only) too, and a C program
# with pkg-config, with and without --static; each asks its piped questions and must
# write the expected dialog. Programs with functions of their own named as the kit's
# routines, each name in turn, link the kit and use its other routines. The shop
# project's shared library, built with hidden visibility, must export none of the
# kit's names. The shared kit's users configure with no line editor's pkg-config
# files in sight.
# Build directories are kept, so a second run only builds what changed (the packages'
# build, build/package, is made afresh). With 8 cores or more the builds run side by
# side.
#
#   JOBS             parallel jobs in all (default: the number of cores)
#   CHECKS           the checks to run (default: all, "hardened sanitize_flags shared
#                    libcxx subproject packages")
#   PACKAGE_INSTALL  "scratch" installs the packages into a scratch root even as root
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

# The kit's eight names.
api_names=(cf dialog_output_lost ndp vin vin_least vin_names vin_reply vpr)

# For each of the kit's names, a program with a function of its own of that name that
# calls the kit's other routines, linked with FLAGS: both are the ones called.
expect_own_each_name() {  # DIR FLAGS [ENV...]
  local dir=$1 flags=$2 name output
  shift 2
  mkdir -p "$dir"
  for name in "${api_names[@]}"; do
    # shellcheck disable=SC2086 # the flags are words
    env "$@" cc -std=c99 -Wall -Wextra -Werror -DOWN_NAME="$name" -DOWN_"$name" \
      tests/consumer/own_one_main.c tests/consumer/own_one.c $flags -o "$dir/own_$name"
    output=$(echo 8 | env "$@" "$dir/own_$name") ||
      { echo "$dir/own_$name: status $?"; return 1; }
    [[ $output == *$'\nsides = 8' ]] || { echo "$dir/own_$name wrote: $output"; return 1; }
  done
  echo "$dir: a program's own function of each of the kit's names, beside the kit's others"
}

# The kit installed into PREFIX: the shop project with find_package, the project in C
# alone, then ask.c compiled as plain C99 with what pkg-config gives, with and without
# --static.
check_installed() {  # NAME PREFIX
  local name=$1 prefix=$2 consumer=$top/consumer-$1 file
  for file in bin/collet share/man/man1/collet.1 include/collet/dialog/dialog.h \
    share/doc/collet/LICENSE share/man/man3/vin.3 share/man/man3/vin_reply.3; do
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

  local pc_dir libdir cflags flags static_flags
  pc_dir=$(dirname "$(find "$prefix" -name collet-dialog.pc)")
  cflags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags collet-dialog)
  flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs collet-dialog)
  static_flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs --static collet-dialog)
  libdir=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=libdir collet-dialog)
  # The header's directory alone (and for a shared kit the API's definition): no
  # flag of the line editor's reaches the program's own code.
  local expected_cflags="-I$source/$prefix/include/collet"
  [[ $name == shared ]] && expected_cflags+=" -DCOLLET_DIALOG_SHARED"
  local words
  read -ra words <<<"$cflags"
  [[ ${words[*]} == "$expected_cflags" ]] ||
    { echo "pkg-config --cflags: $cflags, not $expected_cflags"; return 1; }
  echo "pkg-config: $flags; --static: $static_flags"
  # A program that asks for a later X/Open level than the line editor's own, linked
  # with what pkg-config --libs gives alone, and with --static.
  # shellcheck disable=SC2086 # the flags are words
  cc -std=c99 -D_XOPEN_SOURCE=700 -Wall -Wextra -Wpedantic -Werror tests/consumer/ask.c $flags \
    -o "$consumer/ask_c"
  expect_dialog "$consumer/ask_c" LD_LIBRARY_PATH="$libdir"
  # shellcheck disable=SC2086 # the flags are words
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror tests/consumer/ask.c $static_flags \
    -o "$consumer/ask_c_static"
  expect_dialog "$consumer/ask_c_static" LD_LIBRARY_PATH="$libdir"
  expect_own_each_name "$consumer/own" "$flags" LD_LIBRARY_PATH="$libdir"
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
  # Its API alone, each name in the version node of the kit's first release.
  api=$(nm -D --defined-only "$library" | awk '{ print $3 }' | sort | tr '\n' ' ')
  local expected_api="COLLET_DIALOG_1.0 ${api_names[*]/%/@@COLLET_DIALOG_1.0} "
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
  grep -qx 'vin_least@COLLET_DIALOG_1.0' <<<"$undefined" || { echo "$program holds a copy of the kit"; return 1; }
  [[ $("$program" 8 3/16 0.045) == "Required collet bore diameter = 0.1897 in" ]] ||
    { echo "$program does not work out the bore"; return 1; }
  printf '6\n0.1875\n0.045\n' | "$program" >/dev/null || { echo "$program's dialog fails"; return 1; }
  echo "$program: links $kit by its run path, and works"
}

# The packages' one command, in its preset's build directory, made afresh.
build_packages() {
  rm -rf build/package
  CMAKE_BUILD_PARALLEL_LEVEL=$build_jobs cmake --workflow --preset package >/dev/null
}

packages() {
  local names=(collet libcollet-dialog1 libcollet-dialog-dev) first=$top/packages-first deb
  build_packages
  rm -rf "$first"
  mkdir -p "$first"
  cp build/package/*.deb "$first"
  build_packages
  for deb in "$first"/*.deb; do
    cmp "$deb" "build/package/${deb##*/}" || { echo "two builds give two ${deb##*/}"; return 1; }
  done
  echo "build/package: two builds of the commit give the same packages, byte for byte"

  # lintian: no error or warning, and of the pedantic and informational tags only the
  # one docs/packaging.md explains.
  local name tags status
  for name in "${names[@]}"; do
    deb=$(echo build/package/"$name"_*.deb)
    status=0
    tags=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
      --suppress-tags hardening-no-fortify-functions "$deb" 2>&1) || status=$?
    ((status == 0)) || { printf '%s\n' "$tags"; echo "lintian fails $deb"; return 1; }
    echo "$deb: lintian passes it"
  done
  # The program loads libxlsxwriter when it writes a workbook, which dpkg-shlibdeps
  # does not see: its package names the package that holds the library itself.
  local library soname owner depends
  library=$(sed -n 's/^COLLET_XLSXWRITER_LIBRARY:FILEPATH=//p' build/package/CMakeCache.txt)
  soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
  owner=$(dpkg-query -S "$(dirname "$library")/$soname" | sed 's/[:,].*//')
  depends=$(dpkg-deb -f build/package/collet_*.deb Depends)
  [[ ", $depends," =~ ,\ $owner[\ ,] ]] ||
    { echo "the collet package depends on $depends, not on $owner ($soname)"; return 1; }
  echo "the collet package depends on $owner, which holds $soname: $depends"
  # No file of theirs names the build's path.
  local files=$top/packages-files build_paths
  rm -rf "$files"
  for deb in build/package/*.deb; do dpkg-deb -x "$deb" "$files"; done
  build_paths=$(grep -rl "$source" "$files" || true)
  [[ -z $build_paths ]] || { echo "the packages' files name the build's path: $build_paths"; return 1; }
  # man finds a page for each of the kit's names in them (read where they are unpacked,
  # which a machine that installs no manual pages does not change).
  for name in "${api_names[@]}"; do
    [[ $(MANWIDTH=80 man -M "$files/usr/share/man" 3 "$name" 2>/dev/null) == *"$name"* ]] ||
      { echo "man 3 $name shows no page of it"; return 1; }
  done
  echo "the packages: man 3 shows a page for each of ${api_names[*]}"

  # The shared kit's ABI is the one stored for its SONAME, and its symbols file holds
  # every name it shows, in its version node.
  local library=build/package/dialog/libcollet_dialog.so soname abi=$top/kit.abi stored
  soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
  stored=dialog/abi/$soname.abi
  [[ -e $stored ]] || { echo "no ABI is stored for $soname: see scripts/kit-abi.sh"; return 1; }
  bash scripts/kit-abi.sh "$library" "$abi"
  abidiff "$stored" "$abi" || { echo "$library: its ABI is not the one stored in $stored"; return 1; }
  local version
  version=$(dpkg-deb -f build/package/libcollet-dialog1_*.deb Version)
  (cd "$top" && dpkg-gensymbols -plibcollet-dialog1 -v"$version" -e"$source/$library" \
    -I"$source/build/package/debian/symbols" -O/dev/null -c4 >/dev/null) ||
    { echo "$library: its symbols file is not whole"; return 1; }
  echo "$library: the ABI stored for $soname, and its symbols file whole"

  install_packages "${names[@]}"
}

# The packages installed, used and removed: with dpkg on the machine when run as root
# (as CI runs), none of them installed before and all of them purged after, however
# the check ends; else unpacked into a scratch root that the consumers are pointed to.
install_packages() {  # NAMES...
  local names=("$@") name consumer=$top/packages-consumer run_env=() root=""
  local multiarch
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  local files
  files=$(for name in "${names[@]}"; do dpkg-deb -c build/package/"$name"_*.deb; done |
    awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
  if ((EUID == 0)) && [[ ${PACKAGE_INSTALL:-} != scratch ]]; then
    for name in "${names[@]}"; do
      ! dpkg-query -W -f '${Status}\n' "$name" 2>/dev/null | grep -q installed ||
        { echo "$name is installed already: the check leaves it alone"; return 1; }
    done
    trap 'dpkg --purge '"${names[*]}"' >/dev/null' EXIT
    dpkg -i build/package/*.deb >/dev/null
    echo "the packages: installed with dpkg"
  else
    root=$source/$top/packages-root
    rm -rf "$root"
    for name in "${names[@]}"; do dpkg-deb -x build/package/"$name"_*.deb "$root"; done
    local libdir=$root/usr/lib/$multiarch
    run_env=(PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_PATH="$libdir/pkgconfig"
      LIBRARY_PATH="$libdir" LD_LIBRARY_PATH="$libdir" CMAKE_PREFIX_PATH="$root/usr")
    echo "the packages: installed into $root"
  fi

  [[ $(env "${run_env[@]}" "$root/usr/bin/collet" 8 3/16 0.045) == \
    "Required collet bore diameter = 0.1897 in" ]] ||
    { echo "the installed collet does not work out the bore"; return 1; }
  rm -rf "$consumer"
  mkdir -p "$consumer"
  # CMake: the shop project and the project in C alone, with find_package.
  env "${run_env[@]}" cmake -S tests/consumer -B "$consumer/cmake" -G Ninja >/dev/null
  env "${run_env[@]}" cmake --build "$consumer/cmake" -j "$build_jobs"
  expect_dialog "$consumer/cmake/console" "${run_env[@]}"
  expect_dialog "$consumer/cmake/dialog" "${run_env[@]}"
  expect_own_names "$consumer/cmake/own_names" "${run_env[@]}"
  env "${run_env[@]}" cmake -S tests/consumer/c-only -B "$consumer/c-only" -G Ninja >/dev/null
  env "${run_env[@]}" cmake --build "$consumer/c-only" -j "$build_jobs"
  expect_dialog "$consumer/c-only/dialog" "${run_env[@]}"
  # A plain Makefile with pkg-config.
  cp -r tests/consumer/makefile "$consumer/makefile"
  cp tests/consumer/ask.c "$consumer"
  env "${run_env[@]}" make -s -C "$consumer/makefile" >/dev/null
  expect_dialog "$consumer/makefile/ask" "${run_env[@]}"
  # Meson with dependency('collet-dialog'): the shared kit, and the static one.
  cp -r tests/consumer/meson "$consumer/meson"
  env "${run_env[@]}" meson setup "$consumer/meson/build" "$consumer/meson" >/dev/null
  env "${run_env[@]}" meson compile -C "$consumer/meson/build" -j "$build_jobs"
  expect_dialog "$consumer/meson/build/ask" "${run_env[@]}"
  expect_dialog "$consumer/meson/build/ask_static" "${run_env[@]}"
  local needed
  needed=$(readelf -d "$consumer/meson/build/ask" "$consumer/meson/build/ask_static")
  [[ $(grep -c 'NEEDED.*libcollet_dialog\.so\.1' <<<"$needed") == 1 ]] ||
    { echo "Meson's ask does not link the shared kit, or ask_static does"; return 1; }
  echo "$consumer: CMake, C-only, Makefile and Meson projects build on the installed packages"
  # The kit's names beside a program's own, with the shared kit.
  expect_own_each_name "$consumer/own" \
    "$(env "${run_env[@]}" pkg-config --cflags --libs collet-dialog)" "${run_env[@]}"

  if [[ -z $root ]]; then
    dpkg --purge "${names[@]}" >/dev/null
    trap - EXIT
    local left=""
    for file in $files; do [[ -e $file || -L $file ]] && left+=" $file"; done
    [[ -z $left ]] || { echo "removing the packages leaves$left"; return 1; }
    for name in "${names[@]}"; do
      ! dpkg-query -W -f '${Status}\n' "$name" 2>/dev/null | grep -q 'installed\|config-files' ||
        { echo "$name is not purged"; return 1; }
    done
    echo "the packages: removed, with nothing of theirs left"
  fi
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
read -ra checks <<<"${CHECKS:-hardened sanitize_flags shared libcxx subproject packages}"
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
      grep -E 'tests passed|: (PIE|SONAME|the expected|the kit|exports none|lintian|links|its collet|a program|byte|the ABI|installed|removed)|^pkg-config:' \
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
