#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A literal format is checked when the program is built: compiles
# tests/support/literal_formats.cpp once for each of its cases with the build's
# compiler and fails unless case 0 compiles and every other case is refused for the
# reason it is written for (the compiler's message names the refusal).
#   literal_formats_check.sh COMPILER SOURCE_DIR
set -uo pipefail
compiler=$1 source_dir=$2
source=$source_dir/tests/support/literal_formats.cpp
compile() {
  "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I"$source_dir" \
    -DLITERAL_FORMAT_CASE="$1" "$source" 2>&1
}
failed=0
if ! message=$(compile 0); then
  printf 'case 0 should compile:\n%s\n' "$message"
  failed=1
fi
expect_refused() { # case, the refusal the compiler must name
  if message=$(compile "$1"); then
    echo "case $1 compiled; it should be refused: $2"
    failed=1
  elif [[ $message != *"$2"* ]]; then
    printf 'case %s was refused, but not for %s:\n%s\n' "$1" "$2" "$message"
    failed=1
  fi
}
expect_refused 1 conversion_does_not_take_its_argument
expect_refused 2 conversion_does_not_take_its_argument
expect_refused 3 conversion_does_not_take_its_argument
expect_refused 4 conversion_not_served
expect_refused 5 format_asks_for_more_arguments_than_passed
expect_refused 6 argument_that_no_conversion_takes
expect_refused 7 conversion_does_not_take_its_argument
exit "$failed"
