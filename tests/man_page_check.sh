#!/usr/bin/env bash
# Renders a manual page as man does, with every groff warning on, and fails on any.
set -euo pipefail
warnings=$(groff -man -ww -z "$1" 2>&1)
if [[ -n $warnings ]]; then
  printf '%s\n' "$warnings"
  exit 1
fi
