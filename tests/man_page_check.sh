#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a manual page as man and mandoc read it and fails on any complaint: groff
# with every warning on, man --warnings rendering it as a reader's man does, and
# mandoc's lint (all but its note on source lines longer than 80 bytes, which does
# not change the page as shown). Given a version too, fails unless the page's title
# line names it ("collet 1.0.0").
set -euo pipefail
page=$1
warnings=$(
  groff -t -man -ww -z "$page" 2>&1
  MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null
  mandoc -Tlint "$page" 2>&1 | grep -v 'STYLE: input text line longer than 80 bytes' || true
)
if [[ -n $warnings ]]; then
  printf '%s\n' "$warnings"
  exit 1
fi
if (($# > 1)); then
  title=$(grep -m 1 '^\.TH ' "$page")
  if [[ $title != *"\"collet $2\""* ]]; then
    echo "$page: the title line is not of collet $2: $title"
    exit 1
  fi
fi
