#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the ABI of a shared kit as abidw describes it (Debian's abigail-tools): its
# exported interfaces and the types they reach, with no path of the build in it. The
# package check compares a build's description with the one stored for its SONAME in
# dialog/abi/; after a change of the ABI that the version says (docs/packaging.md),
# store the new one:
#
#   bash scripts/kit-abi.sh build/package/dialog/libcollet_dialog.so.1 \
#     dialog/abi/libcollet_dialog.so.1.abi
set -euo pipefail
(($# == 2)) || { echo "usage: $0 LIBRARY OUT" >&2; exit 2; }
cd "$(dirname "$0")/.."
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --no-elf-needed \
  --exported-interfaces-only --drop-private-types --header-file dialog/dialog.h \
  --type-id-style hash --out-file "$2" "$1"
