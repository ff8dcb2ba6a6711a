#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders a manual page as man does, with every groff warning on, and fails on any;
# given a version too, fails unless the page's title line names it ("collet 1.0.0").
set -euo pipefail
warnings=$(groff -man -ww -z "$1" 2>&1)
if [[ -n $warnings ]]; then
  printf '%s\n' "$warnings"
  exit 1
fi
if (($# > 1)); then
  title=$(grep -m 1 '^\.TH ' "$1")
  if [[ $title != *"\"collet $2\""* ]]; then
    echo "$1: the title line is not of collet $2: $title"
    exit 1
  fi
fi
