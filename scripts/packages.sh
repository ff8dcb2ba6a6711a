# SPDX-License-Identifier: MIT
# Sourced by the scripts that build: installs a Debian package only when what it
# provides is missing, apt-get update first. apt's output goes to standard error and
# it reads nothing, so that answers piped into a script reach the calculator.
apt_updated=no
install_package() {
  local sudo=()
  ((EUID == 0)) || sudo=(sudo)
  if [[ $apt_updated == no ]]; then
    "${sudo[@]}" apt-get update -q </dev/null >&2
    apt_updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "$@" </dev/null >&2
}
need_command() { command -v "$1" >/dev/null || install_package "$2"; }
need_file() { [[ -e $1 ]] || install_package "$2"; }

# What every build of the program needs.
need_build_tools() {
  need_command cmake cmake
  need_command g++ g++
  need_command ninja ninja-build
  need_file /usr/include/fast_float/fast_float.h libfast-float-dev
  # The line editor for replies typed at a terminal, found through pkg-config; its
  # package brings the static archives of what it needs.
  need_command pkg-config pkg-config
  need_file /usr/include/histedit.h libedit-dev
  # Workbooks, written through libxlsxwriter.
  need_file /usr/include/xlsxwriter.h libxlsxwriter-dev
}

# What the tests need beyond the build: the second compiler and libc++, the tools the
# suites run, GoogleTest, and clang's fuzzing and sanitizer runtimes.
need_test_tools() {
  need_command clang++ clang
  need_command clang-format clang-format
  need_command groff groff-base  # renders the manual page in its test
  need_command python3 python3
  need_command strace strace
  need_command tic ncurses-bin  # compiles a terminal type of the editor's tests
  need_command valgrind valgrind  # memcheck over the program's piped runs
  need_command dpkg-buildflags dpkg-dev  # the distribution's hardening flags
  need_command lintian lintian  # checks the .deb packages that CPack makes
  need_command abidiff abigail-tools  # the shared kit's ABI against the stored one
  need_command meson meson  # a Meson project built on the installed kit
  need_command mandoc mandoc  # checks the manual pages
  need_command man man-db  # renders the manual pages as a reader's man does
  need_command make make  # a plain Makefile built on the installed kit
  # An independent reader of the workbooks, and the spreadsheet that opens the CSV
  # files and the workbooks in their tests, in the locales those are made in.
  # (the system's python3 imports it; another python3 on the PATH may not)
  need_file /usr/lib/python3/dist-packages/openpyxl/__init__.py python3-openpyxl
  need_command soffice libreoffice-calc-nogui
  need_file /usr/share/i18n/locales/de_DE locales  # the sources localedef makes them from
  if ! echo '#include <string>' | clang++ -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null; then
    install_package libc++-14-dev libc++abi-14-dev
  fi
  if [[ ! -e /usr/src/googletest/CMakeLists.txt && ! -e /usr/include/gtest/gtest.h ]]; then
    install_package libgtest-dev
  fi
  # libFuzzer and the sanitizer runtimes: try to link the smallest fuzz target.
  local probe linked=0
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null &&
    linked=1
  rm -rf "$probe"
  ((linked)) || install_package libclang-rt-14-dev
}

# Configures a preset's build directory, afresh when it was configured otherwise
# before (an older tree built with another generator).
configure_preset() {
  cmake --preset "$1" >/dev/null 2>&1 || cmake --preset "$1" --fresh >/dev/null
}
