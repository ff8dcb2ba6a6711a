#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A workbook asked for where the workbooks' library cannot be loaded: the run fails
# cleanly (status 2, the earlier file as it was, no temporary file left, one line on
# standard error naming the library and its package), and the chart's CSV and the
# one-shot form work as ever. The program runs in a mount namespace of its own, in
# which the library's file is covered by an empty file (a file the loader cannot load)
# and, for a fully static program, which needs nothing else from the system's library
# directory, the whole directory by an empty one (no library there at all). Skipped
# where no such namespace can be made.
#
#   workbook_library_check.sh PROGRAM LIBRARY_FILE SONAME PACKAGE SCRATCH_DIR
set -euo pipefail
program=$1 library=$2 soname=$3 package=$4 dir=$5
unshare -rm true 2>/dev/null || { echo "no mount namespace of its own here (unshare -rm): skipped"; exit 77; }
rm -rf "$dir"
mkdir -p "$dir/run" "$dir/empty"
: >"$dir/empty-file"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# The program does not link the library: it loads it when a workbook is written.
needed=$(readelf -d "$program")
[[ $needed != *"[$soname]"* ]] || fail "$program links $soname"
static=no
[[ $needed == *"no dynamic section"* ]] && static=yes

# Runs the program with ARGS in the namespace, the mount's TARGET covered by SOURCE.
run_without() {  # SOURCE TARGET ARGS...
  local source=$1 target=$2
  shift 2
  (cd "$dir/run" && unshare -rm sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' \
    sh "$source" "$target" "$program" "$@")
}

printf '6, 3/16, 0.045\n' >"$dir/jobs.txt"
expected_csv=$("$program" --chart --csv 2>/dev/null)

check_without() {  # WHAT SOURCE TARGET
  local what=$1 source=$2 target=$3 args status out err book=$dir/run/book.xlsx
  for args in "--chart --xlsx $book" "--jobs $dir/jobs.txt --xlsx $book"; do
    printf 'an earlier workbook\n' >"$book"
    status=0
    # shellcheck disable=SC2086 # the arguments are words
    run_without "$source" "$target" $args >"$dir/out" 2>"$dir/err" || status=$?
    out=$(cat "$dir/out")
    err=$(cat "$dir/err")
    local name="$what, collet $args"
    ((status == 2)) || fail "$name: status $status, not 2"
    [[ $(cat "$book") == "an earlier workbook" ]] || fail "$name: the earlier file is changed"
    [[ $(ls -A "$dir/run") == book.xlsx ]] || fail "$name: leaves $(ls -A "$dir/run")"
    [[ -z $out ]] || fail "$name: writes on standard output: $out"
    [[ $(wc -l <"$dir/err") == 1 ]] || fail "$name: standard error is not one line: $err"
    [[ $err == "collet: the workbook '$book' is not written: $soname cannot be loaded ("*"): install Debian's package $package" ]] ||
      fail "$name: standard error: $err"
    echo "$name: $err"
  done
  # What never needs the library works as ever.
  out=$(run_without "$source" "$target" --chart --csv 2>/dev/null) || fail "$what: the chart's CSV fails"
  [[ $out == "$expected_csv" ]] || fail "$what: the chart's CSV differs"
  out=$(run_without "$source" "$target" 8 3/16 0.045) || fail "$what: the one-shot form fails"
  [[ $out == "Required collet bore diameter = 0.1897 in" ]] || fail "$what: the one-shot form writes $out"
}

check_without "the library's file not a library" "$dir/empty-file" "$library"
if [[ $static == yes ]]; then
  check_without "no library in its directory" "$dir/empty" "$(dirname "$(realpath "$library")")"
fi
((fails == 0)) || exit 1
echo "a workbook without its library fails cleanly; the CSV and one-shot outputs need none"
